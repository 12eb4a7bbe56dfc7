/*
 * Draws the start screen's artwork into Canvas objects laid out in 1000 x 700 units. background
 * paints layers in a fixed order, each over the last: the backdrop with its glow, the text card,
 * the cable, the pedal, and then the waiting texts or the connected texts. The choice between the
 * two text sets, the glow colour and the cable's position all follow `connected`. The file-level
 * constants tie the layers together: the text column is centred on the card, and the glow and
 * cable are placed from the pedal area. logo is separate and lays out the emblem, the brand, a bar
 * and the model name as one centred row in 400 x 80.
 */
#include "StartArt.h"
#include "ArtShapes.h"
#include "ArtTypefaces.h"
#include "ArtworkTexts.h"
#include "Palette.h"

namespace StartArt
{
    namespace
    {
        // The card's horizontal centre is 120 + 460 / 2 = 350, so text centred here sits in the
        // middle of the card.
        constexpr float textColumnCentre = 350.0f;
        const juce::Rectangle<float> card { 120.0f, 150.0f, 460.0f, 400.0f };
        // Its centre is (740, 350) and its top edge is at y = 215. The glow is centred on it, and
        // the cable's socket is at its top centre.
        const juce::Rectangle<float> pedalArea { 655.0f, 215.0f, 170.0f, 270.0f };

        void backdrop (juce::Graphics& g, bool connected)
        {
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff1f1f24), 0.0f, juce::Colour (0xff0e0e10), 700.0f));
            g.fillAll();

            const auto glowColour = connected ? Palette::led : Palette::accent;
            const auto centre = pedalArea.getCentre();
            // A radial gradient that reaches full transparency 300 units from the pedal's centre.
            // It uses the LED colour when connected and the accent colour before.
            g.setGradientFill (juce::ColourGradient (glowColour.withAlpha (0.16f), centre,
                                                     glowColour.withAlpha (0.0f), centre.translated (300.0f, 0.0f), true));
            g.fillRect (0.0f, 0.0f, 1000.0f, 700.0f);

            // Fine horizontal lines, like a brushed panel.
            g.setColour (juce::Colour (0x06ffffff));
            // One line every 4 units gives 175 lines over the 700 height. The nearly transparent
            // colour keeps them faint.
            for (int y = 0; y < 700; y += 4)
                g.fillRect (0.0f, (float) y, 1000.0f, 1.0f);
        }

        void textCard (juce::Graphics& g)
        {
            juce::Path p;
            p.addRoundedRectangle (card, 16.0f);
            // Drawn before the fill, so the card covers the inner part of the shadow. The offset
            // of 8 units down leaves the shadow showing below the card.
            juce::DropShadow (juce::Colour (0x90000000), 24, { 0, 8 }).drawForPath (g, p);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xf0262629), card.getY(),
                                                               juce::Colour (0xf018181b), card.getBottom()));
            g.fillPath (p);
            g.setColour (juce::Colour (0xff34343a));
            // Inset by half a unit so the 1-unit stroke lies wholly inside the filled shape.
            g.drawRoundedRectangle (card.reduced (0.5f), 16.0f, 1.0f);
            g.setColour (juce::Colour (0x14ffffff));
            // A faint highlight one unit under the top edge. It is inset 16 units at each end,
            // matching the corner radius, so it stops before the curves.
            g.drawHorizontalLine ((int) card.getY() + 1, card.getX() + 16.0f, card.getRight() - 16.0f);
        }

        // The USB cable: plugged into the pedal when connected, hanging loose before.
        void cable (juce::Graphics& g, bool connected)
        {
            const auto socket = juce::Point<float> (pedalArea.getCentreX(), pedalArea.getY());
            // Worked: the socket's y is 215, so plugBottom is 215 when connected and 173 when
            // loose.
            const auto plugGap = connected ? 0.0f : 42.0f;
            const auto plugBottom = socket.y - plugGap;

            juce::Path wire;
            wire.startNewSubPath (socket.x + 160.0f, 0.0f);
            // Starts above the top edge at x = 900 and ends 34 units above plugBottom, inside the
            // plug body, which spans plugBottom - 36 to plugBottom - 6.
            wire.cubicTo (socket.x + 150.0f, 90.0f, socket.x, plugBottom - 130.0f, socket.x, plugBottom - 34.0f);
            g.setColour (juce::Colour (0xff0a0a0c));
            // The wide dark stroke goes first and the narrower light one on top, which leaves a
            // dark edge 1.5 units wide on each side.
            g.strokePath (wire, juce::PathStrokeType (9.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (juce::Colour (0xff3a3a42));
            g.strokePath (wire, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            const juce::Rectangle<float> plug (socket.x - 11.0f, plugBottom - 36.0f, 22.0f, 30.0f);
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colour (0xff2e2e34), plug.getX(), juce::Colour (0xff4a4a52), plug.getRight()));
            g.fillRoundedRectangle (plug, 4.0f);
            // The tip's bottom edge is plugBottom, so when connected it meets the pedal's top
            // edge.
            const juce::Rectangle<float> tip (socket.x - 7.0f, plugBottom - 7.0f, 14.0f, 7.0f);
            g.setColour (juce::Colour (0xffb9b9c0));
            g.fillRect (tip);

            if (! connected)
            {
                // Dashes showing where the plug goes.
                g.setColour (Palette::accent.withAlpha (0.8f));
                // The dashes start at plugBottom + 6, + 17 and + 28 and are 6 high each. With
                // plugBottom at 173, the last one ends at 207, just above the socket at 215.
                for (int i = 0; i < 3; ++i)
                    g.fillRoundedRectangle (socket.x - 1.5f, plugBottom + 6.0f + (float) i * 11.0f, 3.0f, 6.0f, 1.5f);
            }
        }

        void centredText (Canvas& c, const juce::String& s, float y, float height, bool bold, juce::Colour colour)
        {
            // The box is 440 wide, running from 130 to 570, and 1.6 font heights tall.
            c.text (s, { textColumnCentre - 220.0f, y, 440.0f, height * 1.6f }, juce::Justification::centred, height, bold, colour);
        }

        // Long hints wrap onto two lines within the card.
        void hintText (Canvas& c, const juce::String& s, float y, float height, juce::Colour colour)
        {
            ArtTypefaces::get().checkText (s, false);
            c.g().setColour (colour);
            c.g().setFont (ArtTypefaces::get().font (height, false));
            // The box is 380 wide, from 160 to 540, and 3.2 font heights tall, enough for two
            // lines. drawFittedText takes whole pixels, hence toNearestInt. The last arguments
            // allow at most two lines and no horizontal squeezing.
            c.g().drawFittedText (s, juce::Rectangle<float> (textColumnCentre - 190.0f, y, 380.0f, height * 3.2f).toNearestInt(),
                                  juce::Justification::centredTop, 2, 1.0f);
        }

        void idleText (Canvas& c, bool chinese)
        {
            using namespace ArtworkTexts;
            // Puts the word mark in the card's top-left corner at (152, 178).
            wordmark (c, { card.getX() + 32.0f, card.getY() + 28.0f }, 30.0f);

            centredText (c, connectTitle.get (chinese), 272.0f, 32.0f, true, Palette::text);
            hintText (c, connectHint.get (chinese), 338.0f, 18.0f, Palette::textMuted);
            hintText (c, connectWaiting.get (chinese), 420.0f, 16.0f, Palette::textDim);

            // Three dots: waiting.
            for (int i = 0; i < 3; ++i)
            {
                // Alphas are 0.35, 0.65 and 0.95 from left to right, and the dot centres are at x
                // = 334, 350 and 366.
                c.g().setColour (Palette::accent.withAlpha (0.35f + 0.3f * (float) i));
                c.g().fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ textColumnCentre - 16.0f + 16.0f * (float) i, 498.0f }));
            }
        }

        void connectedText (Canvas& c, bool chinese)
        {
            using namespace ArtworkTexts;

            // A tick in a green ring, then the title; the start screen lays the
            // pedal's logo and firmware version into the gap below the title.
            const juce::Point<float> tickCentre (textColumnCentre, 196.0f);
            c.g().setColour (Palette::led);
            // The LED colour set on the line above is used by both the 36-unit ring and the tick
            // stroke below.
            c.g().drawEllipse (juce::Rectangle<float> (36.0f, 36.0f).withCentre (tickCentre), 2.5f);
            juce::Path tick;
            tick.startNewSubPath (tickCentre.translated (-8.0f, 0.0f));
            tick.lineTo (tickCentre.translated (-2.0f, 6.0f));
            tick.lineTo (tickCentre.translated (9.0f, -6.0f));
            c.g().strokePath (tick, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            c.text (connectedTitle.get (chinese), { textColumnCentre - 220.0f, 224.0f, 440.0f, 32.0f },
                    juce::Justification::centred, 24.0f, true, Palette::text);

            ArtShapes::divider (c.g(), { textColumnCentre - 150.0f, 366.5f }, { textColumnCentre + 150.0f, 366.5f });
            hintText (c, connectedHint.get (chinese), 386.0f, 17.0f, Palette::textMuted);

            // A progress bar: reading has begun.
            const juce::Rectangle<float> bar (textColumnCentre - 150.0f, 452.0f, 300.0f, 6.0f);
            c.g().setColour (juce::Colour (0xff0c0c0e));
            c.g().fillRoundedRectangle (bar, 3.0f);
            c.g().setGradientFill (juce::ColourGradient::horizontal (Palette::accentDeep, bar.getX(), Palette::accentBright, bar.getRight()));
            // The fill is fixed at 62 percent, 186 of the bar's 300 units. Nothing here ties it to
            // real progress.
            c.g().fillRoundedRectangle (bar.withWidth (bar.getWidth() * 0.62f), 3.0f);

            wordmark (c, { textColumnCentre - 76.0f, 500.0f }, 22.0f);
        }
    }

    // The emblem is a square of side `height` at origin, and the brand and editor word follow it
    // at a font size of 0.78 heights. Worked for height 30: the brand box starts 40.5 units right
    // of origin, begins at origin.y - 6 and is 42 high. Its centre at origin.y + 15 therefore
    // matches the emblem's centre.
    void wordmark (Canvas& c, juce::Point<float> origin, float height)
    {
        ArtShapes::emblem (c.g(), { origin.x, origin.y, height, height });

        // Measured with the same size, weight and spacing as the text call below. The extra 4
        // units keep the word from being clipped.
        const auto brandWidth = Canvas::textWidth (ArtworkTexts::brand, height * 0.78f, true, 0.12f);
        const juce::Rectangle<float> brandArea (origin.x + height * 1.35f, origin.y - height * 0.2f, brandWidth + 4.0f, height * 1.4f);
        c.text (ArtworkTexts::brand, brandArea, juce::Justification::centredLeft, height * 0.78f, true, Palette::text, 0.12f);
        // The editor word starts a quarter height after the brand box, in a box 6 heights wide.
        c.text (ArtworkTexts::editorWord, brandArea.withX (brandArea.getRight() + height * 0.25f).withWidth (height * 6.0f),
                juce::Justification::centredLeft, height * 0.78f, false, Palette::accent, 0.12f);
    }

    Canvas background (bool chinese, bool connected, float scale)
    {
        // Sized to the layout; `scale` only sets device pixels per unit.
        Canvas c (1000, 700, scale);
        // Order matters, because each call paints over what came before: the pedal covers the
        // cable's end and the texts land on the card.
        backdrop (c.g(), connected);
        textCard (c.g());
        cable (c.g(), connected);
        ArtShapes::pedal (c.g(), pedalArea, connected);

        if (connected)
            connectedText (c, chinese);
        else
            idleText (c, chinese);

        return c;
    }

    Canvas logo (const juce::String& model)
    {
        // Emblem, brand, a bar and the model, centred as one line.
        constexpr float emblemSize = 64.0f, gap = 20.0f, barGap = 13.0f, barWidth = 4.0f, textHeight = 58.0f;
        const auto brandWidth = Canvas::textWidth (ArtworkTexts::brand, textHeight, true, 0.1f);
        const auto modelWidth = Canvas::textWidth (model, textHeight, true, 0.06f);
        // Every part is measured before anything is drawn so the row can be centred. For example,
        // a brand 150 wide and a model 100 wide give 64 + 20 + 150 + 13 + 4 + 13 + 100 = 364, so x
        // starts at 18.
        const auto total = emblemSize + gap + brandWidth + barGap + barWidth + barGap + modelWidth;

        Canvas c (400, 80);
        auto x = (400.0f - total) * 0.5f;
        // The emblem spans y 8 to 72 and the bar spans 14 to 66, so both are centred in the
        // 80-unit height.
        ArtShapes::emblem (c.g(), { x, 8.0f, emblemSize, emblemSize });
        x += emblemSize + gap;

        // Each text box is 8 units wider than the measured width, so the text is not cut off.
        c.text (ArtworkTexts::brand, { x, 0.0f, brandWidth + 8.0f, 80.0f }, juce::Justification::centredLeft, textHeight, true, Palette::text, 0.1f);
        x += brandWidth + barGap;

        c.g().setColour (Palette::accent);
        c.g().fillRoundedRectangle (x, 14.0f, barWidth, 52.0f, 2.0f);
        x += barWidth + barGap;

        c.text (model, { x, 0.0f, modelWidth + 8.0f, 80.0f }, juce::Justification::centredLeft, textHeight, true, Palette::accent, 0.06f);
        return c;
    }
}
