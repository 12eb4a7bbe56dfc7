/*
 * Draws each control's picture onto its own Canvas in logical units. The knob strip stacks 101
 * square frames vertically, all drawn by one frame routine. The buttons share one body routine and
 * one text-colour rule keyed on ButtonState, and the click state is drawn sunk, with its label
 * moved down one unit. The EQ switch and the settings icon are drawn directly, and each picture is
 * built afresh on every call.
 */
#include "ControlArt.h"
#include "ArtShapes.h"
#include "Palette.h"

#include <cmath>

namespace ControlArt
{
    namespace
    {
        // The default rotary arc of a JUCE slider, clockwise from 12 o'clock.
        constexpr float arcStart = juce::MathConstants<float>::pi * 1.2f;
        // The arc spans 1.6 pi (288 degrees). With JUCE angles clockwise from 12 o'clock it runs
        // from 216 to 504 degrees, which is 144 degrees past a full turn, so the 72-degree gap is
        // centred at the bottom.
        constexpr float arcEnd   = juce::MathConstants<float>::pi * 2.8f;

        void drawKnobFrame (juce::Graphics& g, juce::Point<float> centre, float size, float proportion)
        {
            // The angle grows linearly with proportion: 0 gives arcStart, 1 gives arcEnd, and 0.5
            // gives 2 pi, straight up.
            const auto angle = arcStart + proportion * (arcEnd - arcStart);
            // At the strip's size of 90 the ring radius is about 40.95 and its width 4.5, so the
            // stroke's outer edge reaches about 43.2, inside the 45-unit half frame.
            const auto ringRadius = size * 0.455f;
            const auto ringWidth = size * 0.05f;

            juce::Path track;
            track.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, arcStart, arcEnd, true);
            g.setColour (juce::Colour (0xff2b2b31));
            g.strokePath (track, juce::PathStrokeType (ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            // Frame 0 shows only the dark track; every other frame overlays the filled arc from
            // arcStart to the pointer.
            if (proportion > 0.0f)
            {
                juce::Path value;
                value.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, arcStart, angle, true);
                g.setGradientFill (juce::ColourGradient (Palette::accentDeep, centre.x - ringRadius, centre.y + ringRadius,
                                                         Palette::accentBright, centre.x + ringRadius, centre.y - ringRadius, false));
                g.strokePath (value, juce::PathStrokeType (ringWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // Body: a machined cap with a darker skirt, lit from above.
            const auto skirt = size * 0.345f;
            // At size 90 the skirt radius is about 31 and the cap radius about 24.3, which leaves
            // a band between them for the knurling.
            const auto cap = size * 0.27f;
            const auto skirtArea = juce::Rectangle<float> (2 * skirt, 2 * skirt).withCentre (centre);

            juce::Path skirtPath;
            skirtPath.addEllipse (skirtArea);
            // The shadow is drawn before the fill so the body covers its inner part; radius and
            // offset are truncated to whole pixels, 6 and 2 at size 90.
            juce::DropShadow (juce::Colour (0xb0000000), (int) (size * 0.07f), { 0, (int) (size * 0.03f) }).drawForPath (g, skirtPath);

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4b4b53), centre.x, centre.y - skirt,
                                                     juce::Colour (0xff141417), centre.x, centre.y + skirt, false));
            g.fillPath (skirtPath);
            g.setColour (juce::Colour (0xff0c0c0e));
            g.drawEllipse (skirtArea.reduced (0.5f), 1.0f);

            // Knurling on the skirt.
            g.setColour (juce::Colour (0x30000000));
            // 36 radial lines, one every 10 degrees, run from just outside the cap to just inside
            // the skirt; the cap, filled next, covers their inner ends.
            for (int i = 0; i < 36; ++i)
            {
                const auto a = juce::MathConstants<float>::twoPi * (float) i / 36.0f;
                g.drawLine ({ centre.getPointOnCircumference (cap + size * 0.015f, a),
                              centre.getPointOnCircumference (skirt - size * 0.01f, a) }, 1.0f);
            }

            const auto capArea = juce::Rectangle<float> (2 * cap, 2 * cap).withCentre (centre);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a30), centre.x, centre.y - cap,
                                                     juce::Colour (0xff3c3c44), centre.x, centre.y + cap, false));
            g.fillEllipse (capArea);
            g.setColour (juce::Colour (0x28ffffff));
            g.drawEllipse (capArea.reduced (0.5f), 1.0f);

            // Pointer: a bright line from the cap's middle to its edge.
            const auto inner = centre.getPointOnCircumference (cap * 0.25f, angle);
            // The pointer runs from a quarter of the cap radius to just short of the skirt rim,
            // about 6 to 28 units at size 90, at the same angle as the value arc.
            const auto outer = centre.getPointOnCircumference (skirt - size * 0.035f, angle);
            g.setColour (juce::Colour (0xfff4f4f6));
            g.drawLine ({ inner, outer }, size * 0.038f);
            g.fillEllipse (juce::Rectangle<float> (size * 0.038f, size * 0.038f).withCentre (inner));
        }

        // Normal, and any state without a case, falls out of the switch to the light grey default.
        juce::Colour buttonText (ButtonState s)
        {
            switch (s)
            {
                case ButtonState::hovering: return juce::Colours::white;
                case ButtonState::click:    return Palette::accentBright;
                case ButtonState::normal:   break;
            }

            return juce::Colour (0xffd6d6dc);
        }

        void buttonBody (juce::Graphics& g, juce::Rectangle<float> r, float radius, ButtonState s)
        {
            const bool pressed = s == ButtonState::click;
            // Pressed uses the darkest gradient, hovering the lightest, and normal one in between.
            const auto top = pressed ? juce::Colour (0xff151518) : s == ButtonState::hovering ? juce::Colour (0xff45454d) : juce::Colour (0xff37373e);
            const auto bottom = pressed ? juce::Colour (0xff202025) : s == ButtonState::hovering ? juce::Colour (0xff2f2f35) : juce::Colour (0xff26262b);

            juce::Path body;
            body.addRoundedRectangle (r, radius);

            // Pressed buttons get neither the drop shadow nor the top highlight, so they read as
            // pushed in.
            if (! pressed)
                juce::DropShadow (juce::Colour (0x90000000), 3, { 0, 1 }).drawForPath (g, body);

            g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
            g.fillPath (body);

            g.setColour (pressed ? Palette::accent : s == ButtonState::hovering ? juce::Colour (0xff6e6e78) : juce::Colour (0xff4a4a52));
            g.drawRoundedRectangle (r.reduced (0.5f), radius, 1.0f);

            if (! pressed)
            {
                g.setColour (juce::Colour (0x1effffff));
                // The highlight sits one pixel below the top edge and is inset by the corner
                // radius at each end, so it keeps off the rounded corners.
                g.drawHorizontalLine ((int) r.getY() + 1, r.getX() + radius, r.getRight() - radius);
            }
        }
    }

    // The strip is 90 wide and 90 x 101 = 9090 tall. Frame i is centred at (45, 90 i + 45) and
    // drawn at proportion i / 100, so frame 100 shows the full arc.
    Canvas knobStrip()
    {
        constexpr auto size = (float) knobFrameSize;
        Canvas c (knobFrameSize, knobFrameSize * knobFrames);

        for (int i = 0; i < knobFrames; ++i)
            drawKnobFrame (c.g(), { size * 0.5f, size * (float) i + size * 0.5f }, size, (float) i / 100.0f);

        return c;
    }

    Canvas switchPicture (bool on)
    {
        // 20 x 100: the EQ switch shows it at exactly this size. The top stays
        // clear, because the "EQ" title above the switch reaches into its area.
        Canvas c (20, 100);
        auto& g = c.g();
        // The slot spans x 3 to 17 and y 20 to 99; reducing it by 3 leaves an opening from y 23 to
        // 96.
        const juce::Rectangle<float> slot (3.0f, 20.0f, 14.0f, 79.0f);
        constexpr float leverHeight = 34.0f;

        ArtShapes::well (g, slot, 7.0f);

        // The uncovered part of the slot glows when the EQ is on.
        const auto open = slot.reduced (3.0f);

        if (on)
        {
            // When on, the lever covers y 21 to 55, and trimming 35 off the opening's top leaves
            // the glow at y 58 to 96, below the lever.
            const auto glow = open.withTrimmedTop (leverHeight + 1.0f);
            g.setGradientFill (juce::ColourGradient::vertical (Palette::accentBright, glow.getY(), Palette::accentDeep, glow.getBottom()));
            g.fillRoundedRectangle (glow, 4.0f);
        }
        else
        {
            g.setColour (juce::Colour (0xff24242a));
            // When off, the lever covers y 64 to 98, and the dark fill covers the opening from y
            // 23 to 61.
            g.fillRoundedRectangle (open.withTrimmedBottom (leverHeight + 1.0f), 4.0f);
        }

        // The lever: a ribbed metal block at the top (on) or bottom (off).
        const juce::Rectangle<float> lever (1.0f, on ? slot.getY() + 1.0f : slot.getBottom() - leverHeight - 1.0f, 18.0f, leverHeight);
        juce::Path leverPath;
        leverPath.addRoundedRectangle (lever, 4.0f);
        juce::DropShadow (juce::Colour (0xc0000000), 4, { 0, 2 }).drawForPath (g, leverPath);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffd4d4da), lever.getY(),
                                                           juce::Colour (0xff6d6d76), lever.getBottom()));
        g.fillPath (leverPath);
        g.setColour (juce::Colour (0xff2c2c32));
        g.drawRoundedRectangle (lever.reduced (0.5f), 4.0f, 1.0f);

        for (int i = 0; i < 4; ++i)
        {
            // Four ribs lie 9, 14, 19 and 24 units below the lever's top, each a dark line with a
            // light line one pixel beneath it.
            const auto y = lever.getY() + 9.0f + (float) i * 5.0f;
            g.setColour (juce::Colour (0x66000000));
            g.drawHorizontalLine ((int) y, lever.getX() + 4.0f, lever.getRight() - 4.0f);
            g.setColour (juce::Colour (0x60ffffff));
            g.drawHorizontalLine ((int) y + 1, lever.getX() + 4.0f, lever.getRight() - 4.0f);
        }

        return c;
    }

    Canvas fileButton (const juce::String& label, bool chinese, ButtonState state)
    {
        Canvas c (80, 45);
        const juce::Rectangle<float> body (3.0f, 6.0f, 74.0f, 33.0f);
        buttonBody (c.g(), body, 5.0f, state);

        // Clicked labels move down one unit with the sunk body. Chinese labels get a larger size
        // and wider kerning.
        const auto textArea = state == ButtonState::click ? body.translated (0.0f, 1.0f) : body;
        c.text (label, textArea, juce::Justification::centred, chinese ? 17.0f : 14.0f, true,
                buttonText (state), chinese ? 0.08f : 0.05f);
        return c;
    }

    Canvas modeButton (const juce::String& label, bool chinese, ButtonState state)
    {
        Canvas c (93, 32);
        auto& g = c.g();
        const juce::Rectangle<float> body (2.0f, 2.0f, 89.0f, 28.0f);
        buttonBody (g, body, 5.0f, state);

        const bool selected = state == ButtonState::click;
        // The light sits 12 units in from the body's left edge, and the label area is trimmed by
        // 20 on the left to keep clear of it.
        const juce::Point<float> led (body.getX() + 12.0f, body.getCentreY());

        if (selected)
        {
            // A radial gradient of radius 9 from the light's centre, filled over an 18 x 18
            // circle, fades the glow to nothing at its rim.
            g.setGradientFill (juce::ColourGradient (Palette::accent.withAlpha (0.6f), led,
                                                     Palette::accent.withAlpha (0.0f), led.translated (9.0f, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (18.0f, 18.0f).withCentre (led));
        }

        g.setColour (selected ? Palette::accentBright : juce::Colour (0xff131316));
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (led));
        g.setColour (juce::Colour (0x40000000));
        g.drawEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre (led), 1.0f);

        const auto textArea = body.withTrimmedLeft (20.0f).withTrimmedRight (4.0f);
        c.text (label, selected ? textArea.translated (0.0f, 1.0f) : textArea, juce::Justification::centred,
                chinese ? 15.0f : 12.5f, true, selected ? juce::Colours::white : buttonText (state),
                chinese ? 0.08f : 0.04f);
        return c;
    }

    Canvas settingsIcon()
    {
        // Shown at 30 x 30 in the top bar and 25 x 25 on the side panel's tab bar.
        Canvas c (60, 60);
        auto& g = c.g();
        const juce::Point<float> centre (30.0f, 30.0f);

        // The 60-unit picture is scaled down by 2 or 2.4 when shown at 30 or 25 units.
        const auto cog = ArtShapes::gear (centre, 24.0f, 8);
        juce::DropShadow (juce::Colour (0xa0000000), 3, { 0, 2 }).drawForPath (g, cog);
        // The gradient runs from y 6 to 54, 24 units either side of the centre, the same 24 that
        // is passed to the gear.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xffe2e2e7), 6.0f, juce::Colour (0xffa2a2ab), 54.0f));
        g.fillPath (cog);
        g.setColour (juce::Colour (0x50000000));
        g.strokePath (cog, juce::PathStrokeType (1.0f));
        return c;
    }
}
