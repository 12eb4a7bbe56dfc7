/*
 * Draws the About picture onto an 894 by 645 canvas: a rounded card with a vertical gradient and a
 * soft accent glow, then the emblem, the product name, the version line and the purpose line, the
 * two model logos between engraved dividers, and the rights and typeface lines. `about` picks each
 * text's language through the `chinese` flag and appends the caller's version string to the
 * localised prefix. The logos reuse StartArt's logo pictures, so they match the start screen.
 */
#include "AboutArt.h"
#include "ArtShapes.h"
#include "ArtworkTexts.h"
#include "Palette.h"
#include "StartArt.h"

namespace AboutArt
{
    namespace
    {
        // The card's size in pixels; `about` also builds its canvas from these, so the card and
        // the picture always share one size.
        constexpr float width = 894.0f;
        constexpr float height = 645.0f;

        void card (juce::Graphics& g)
        {
            const juce::Rectangle<float> area (0.0f, 0.0f, width, height);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff2b2b30), 0.0f, juce::Colour (0xff18181b), height));
            g.fillRoundedRectangle (area, 18.0f);

            // The glow is radial, centred at half width and 150 down, and fades to transparent 330
            // pixels out. It is filled with the same rounded shape as the card, so the corners
            // stay clear.
            const juce::Point<float> glow (width * 0.5f, 150.0f);
            g.setGradientFill (juce::ColourGradient (Palette::accent.withAlpha (0.16f), glow,
                                                     Palette::accent.withAlpha (0.0f), glow.translated (330.0f, 0.0f), true));
            g.fillRoundedRectangle (area, 18.0f);

            g.setColour (juce::Colour (0xff3e3e45));
            g.drawRoundedRectangle (area.reduced (1.0f), 18.0f, 2.0f);
        }

        // One logo, drawn from the same picture the start screen uses.
        void modelLogo (juce::Graphics& g, const juce::String& model, juce::Rectangle<float> area)
        {
            const auto picture = StartArt::logo (model).image();
            // drawImage uses the context's current opacity, so it is set to full first.
            g.setOpacity (1.0f);
            g.drawImage (picture, area, juce::RectanglePlacement::centred);
        }
    }

    Canvas about (bool chinese, const juce::String& version)
    {
        using namespace ArtworkTexts;
        Canvas c ((int) width, (int) height);
        auto& g = c.g();
        card (g);

        ArtShapes::emblem (g, juce::Rectangle<float> (104.0f, 104.0f).withCentre ({ width * 0.5f, 128.0f }));

        c.text (productName, { 0.0f, 196.0f, width, 64.0f }, juce::Justification::centred, 50.0f, true, Palette::text, 0.02f);
        c.text (versionPrefix.get (chinese) + version, { 0.0f, 262.0f, width, 32.0f },
                juce::Justification::centred, 22.0f, false, Palette::accent, 0.04f);
        c.text (aboutPurpose.get (chinese), { 40.0f, 312.0f, width - 80.0f, 30.0f },
                juce::Justification::centred, 19.0f, false, Palette::textMuted);

        // The half-pixel y centres the one-pixel line on a pixel row instead of splitting it over
        // two rows.
        ArtShapes::divider (g, { 160.0f, 378.5f }, { width - 160.0f, 378.5f });

        // The logos are symmetric about the centre. One runs from 260 to 50 left of centre, the
        // other from 50 to 260 right of it, which leaves a 100-pixel gap between them.
        modelLogo (g, acModel, { width * 0.5f - 260.0f, 412.0f, 210.0f, 42.0f });
        modelLogo (g, irModel, { width * 0.5f + 50.0f, 412.0f, 210.0f, 42.0f });

        ArtShapes::divider (g, { 160.0f, 488.5f }, { width - 160.0f, 488.5f });

        c.text (aboutRights.get (chinese), { 0.0f, 512.0f, width, 26.0f }, juce::Justification::centred, 17.0f, false, Palette::textMuted);
        c.text (aboutTypeface.get (chinese), { 0.0f, 548.0f, width, 22.0f }, juce::Justification::centred, 14.0f, false, Palette::textDim);
        return c;
    }
}
