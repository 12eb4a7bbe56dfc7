/*
 * Draws the shared picture elements straight onto a juce::Graphics: raised panels, panel headers,
 * recessed wells, engraved dividers, the brand emblem, the model pictograms, a gear path and a
 * top-down pedal. Each shape takes its geometry from the rectangle or points it is given. The
 * emblem, pictograms, gear and pedal scale their details by that rectangle's width or height, so
 * one function serves any size. panelHeader closes its strip with divider. Colours come from
 * Palette except for a few fixed shades.
 */
#include "ArtShapes.h"
#include "Palette.h"

#include <cmath>

namespace ArtShapes
{
    // The shadow is drawn first from the same rounded outline, so the fill then covers its inner
    // part and only the blurred rim shows. The 10 is the blur radius, and {0, 3} moves the shadow
    // 3 pixels down.
    void panel (juce::Graphics& g, juce::Rectangle<float> area, float radius)
    {
        juce::Path outline;
        outline.addRoundedRectangle (area, radius);
        juce::DropShadow (Palette::shadow, 10, { 0, 3 }).drawForPath (g, outline);

        g.setGradientFill (juce::ColourGradient::vertical (Palette::panelTop, area.getY(),
                                                           Palette::panelBottom, area.getBottom()));
        g.fillPath (outline);

        g.setColour (Palette::panelBorder);
        // Reducing by half a pixel puts the whole 1-pixel stroke inside the area instead of half
        // outside it.
        g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);

        g.setColour (Palette::highlight);
        // The highlight stops `radius` short of each side so it does not run past the rounded
        // corners. The +1 places it on the row just inside the top border.
        g.drawHorizontalLine ((int) area.getY() + 1, area.getX() + radius, area.getRight() - radius);
    }

    void panelHeader (juce::Graphics& g, juce::Rectangle<float> panelArea, float height, float radius)
    {
        // The strip is inset by 1 on every side to stay inside the border, and it is 1 shorter.
        // Together these put its bottom exactly at panelArea.getY() + height, where the divider
        // runs.
        const auto strip = panelArea.reduced (1.0f).withHeight (height - 1.0f);
        juce::Path p;
        // Only the two top corners are rounded, with radius - 1 to follow the inset border. The
        // bottom edge stays straight where it meets the divider.
        p.addRoundedRectangle (strip.getX(), strip.getY(), strip.getWidth(), strip.getHeight(),
                               radius - 1.0f, radius - 1.0f, true, true, false, false);
        g.setColour (Palette::panelHeader.withAlpha (0.75f));
        g.fillPath (p);

        divider (g, { panelArea.getX() + 1.0f, panelArea.getY() + height },
                    { panelArea.getRight() - 1.0f, panelArea.getY() + height });
    }

    void well (juce::Graphics& g, juce::Rectangle<float> area, float radius)
    {
        g.setColour (Palette::well);
        g.fillRoundedRectangle (area, radius);

        // Light falls from above: the upper rim casts a shadow into the well.
        juce::Path rim;
        rim.addRoundedRectangle (area, radius);
        // The clip limits the shadow gradient to the rounded shape. saveState and restoreState
        // remove the clip again, so the border drawn afterwards is not cut.
        g.saveState();
        g.reduceClipRegion (rim);
        // The inner shadow fades from dark to clear over the top 6 pixels. fillRect covers the
        // whole area, but everything below those 6 pixels is transparent.
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x70000000), area.getY(),
                                                           juce::Colours::transparentBlack, area.getY() + 6.0f));
        g.fillRect (area);
        g.restoreState();

        g.setColour (Palette::wellBorder);
        g.drawRoundedRectangle (area.reduced (0.5f), radius, 1.0f);
        g.setColour (juce::Colour (0x0dffffff));
        // A faint light line on the bottom edge, inset by the radius, reads as the lit lip below
        // the well.
        g.drawHorizontalLine ((int) area.getBottom(), area.getX() + radius, area.getRight() - radius);
    }

    void divider (juce::Graphics& g, juce::Point<float> from, juce::Point<float> to)
    {
        // A line counts as horizontal when it spans more in x than in y. Its light companion then
        // sits one pixel below; otherwise it sits one pixel to the right. An exact diagonal counts
        // as vertical.
        const bool horizontal = std::abs (to.y - from.y) < std::abs (to.x - from.x);
        const auto offset = horizontal ? juce::Point<float> (0.0f, 1.0f) : juce::Point<float> (1.0f, 0.0f);

        g.setColour (juce::Colour (0xff0f0f12));
        g.drawLine ({ from, to }, 1.0f);
        g.setColour (juce::Colour (0x12ffffff));
        g.drawLine ({ from + offset, to + offset }, 1.0f);
    }

    void emblem (juce::Graphics& g, juce::Rectangle<float> square)
    {
        const auto s = square.getWidth();
        juce::Path tile;
        tile.addRoundedRectangle (square, s * 0.24f);

        // Blur and offset scale with the side, at 12% and 4%, and the blur is kept at 2 or more.
        // For example, a 46-pixel emblem gets blur 5 and offset 1.
        juce::DropShadow (juce::Colour (0x90000000), juce::jmax (2, (int) (s * 0.12f)), { 0, (int) (s * 0.04f) })
            .drawForPath (g, tile);

        // A diagonal gradient runs from the top-left corner to the bottom-right corner.
        g.setGradientFill (juce::ColourGradient (Palette::accentBright, square.getX(), square.getY(),
                                                 Palette::accentDeep, square.getRight(), square.getBottom(), false));
        g.fillPath (tile);

        // The impulse: one strike that rings out, the family's common thread.
        juce::Path wave;
        const auto left = square.getX() + s * 0.17f;
        const auto span = s * 0.66f;
        const auto mid = square.getCentreY();
        constexpr int steps = 120;

        for (int i = 0; i <= steps; ++i)
        {
            const auto t = (float) i / (float) steps;
            // This is a damped sine with three full cycles across the span. Its amplitude starts
            // at 30% of the side and decays by e^-3.2, so by t = 1 it is about 4% of its start. It
            // begins on the centre line because sin(0) is 0. y is subtracted so that positive
            // values rise, and the 121 samples keep the stroke smooth.
            const auto y = mid - s * 0.30f * std::exp (-3.2f * t) * std::sin (juce::MathConstants<float>::twoPi * 3.0f * t);
            const juce::Point<float> p (left + span * t, y);

            if (i == 0) wave.startNewSubPath (p);
            else        wave.lineTo (p);
        }

        g.setColour (juce::Colour (0xff1c1408));
        g.strokePath (wave, juce::PathStrokeType (s * 0.075f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        g.setColour (juce::Colour (0x40ffffff));
        // For small emblems the rim stroke is never thinner than 1 pixel.
        g.drawRoundedRectangle (square.reduced (s * 0.02f), s * 0.22f, juce::jmax (1.0f, s * 0.02f));
    }

    void guitarPictogram (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // A guitar lying on its side: body at the left, neck and head to the right.
        const auto h = area.getHeight();
        // Every measurement is a fraction of the height h, starting at the area's left edge. The
        // width is not used, so the guitar reaches 3.37h to the right: the head starts at 2.75h
        // and is 0.62h long.
        const auto x = area.getX();
        const auto cy = area.getCentreY();

        juce::Path body;
        // The body is a circle of diameter h and a smaller overlapping circle to its right. A
        // rectangle from 0.5h to 1.0h fills the waist between them.
        body.addEllipse (x, cy - h * 0.5f, h, h);
        body.addEllipse (x + h * 0.66f, cy - h * 0.38f, h * 0.76f, h * 0.76f);
        body.addRectangle (x + h * 0.5f, cy - h * 0.3f, h * 0.5f, h * 0.6f);
        g.setColour (colour);
        g.fillPath (body);

        // The neck starts at 1.3h, inside the smaller circle, which ends at 1.42h, so neck and
        // body join without a gap.
        const auto neckStart = x + h * 1.3f;
        const auto headStart = x + h * 2.75f;
        g.fillRect (neckStart, cy - h * 0.09f, headStart - neckStart, h * 0.18f);

        juce::Path head;
        head.startNewSubPath (headStart, cy - h * 0.12f);
        head.lineTo (headStart + h * 0.62f, cy - h * 0.22f);
        head.lineTo (headStart + h * 0.62f, cy + h * 0.22f);
        head.lineTo (headStart, cy + h * 0.12f);
        head.closeSubPath();
        g.fillPath (head);

        // Sound hole and bridge, cut out of the body.
        g.setColour (colour.darker (1.4f));
        // The sound hole and bridge are darker shapes painted over the body, not real cut-outs.
        g.fillEllipse (x + h * 0.95f, cy - h * 0.15f, h * 0.3f, h * 0.3f);
        g.fillRect (x + h * 0.3f, cy - h * 0.2f, h * 0.1f, h * 0.4f);
    }

    void cabinetPictogram (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // The box is 1.25 times as wide as it is high and is centred in the area. In the loop,
        // even or odd i picks the left or right column at 29% or 71%, and i < 2 picks the top row.
        const auto box = area.withSizeKeepingCentre (area.getHeight() * 1.25f, area.getHeight());
        g.setColour (colour);
        g.drawRoundedRectangle (box.reduced (1.0f), box.getHeight() * 0.1f, 2.0f);

        const auto cone = box.getHeight() * 0.36f;

        for (int i = 0; i < 4; ++i)
        {
            const auto cx = box.getX() + box.getWidth() * (i % 2 == 0 ? 0.29f : 0.71f);
            const auto cy = box.getY() + box.getHeight() * (i < 2 ? 0.29f : 0.71f);
            g.drawEllipse (juce::Rectangle<float> (cone, cone).withCentre ({ cx, cy }), 1.6f);
            g.fillEllipse (juce::Rectangle<float> (cone * 0.3f, cone * 0.3f).withCentre ({ cx, cy }));
        }
    }

    juce::Path gear (juce::Point<float> centre, float radius, int teeth)
    {
        const auto inner = radius * 0.74f;
        // Each tooth's half-angle is 52% of half the pitch. It is widened by 1.35 at the inner
        // radius and narrowed to 0.8 at the tip, which tapers the teeth. For example, 8 teeth give
        // pi / 8 * 0.52, about 0.204 rad.
        const auto toothHalf = juce::MathConstants<float>::pi / (float) teeth * 0.52f;

        juce::Array<juce::Point<float>> outline;

        for (int i = 0; i < teeth; ++i)
        {
            const auto a = juce::MathConstants<float>::twoPi * (float) i / (float) teeth;
            outline.add (centre.getPointOnCircumference (inner, a - toothHalf * 1.35f));
            outline.add (centre.getPointOnCircumference (radius, a - toothHalf * 0.8f));
            outline.add (centre.getPointOnCircumference (radius, a + toothHalf * 0.8f));
            outline.add (centre.getPointOnCircumference (inner, a + toothHalf * 1.35f));
        }

        juce::Path p;
        p.startNewSubPath (outline.getFirst());

        for (int i = 1; i < outline.size(); ++i)
            p.lineTo (outline[i]);

        p.closeSubPath();
        p.addEllipse (juce::Rectangle<float> (radius * 0.76f, radius * 0.76f).withCentre (centre));
        // The circle of diameter 0.76 times the radius lies inside the 0.74 root radius. Even-odd
        // winding makes it a hole rather than a filled disc.
        p.setUsingNonZeroWinding (false);
        return p;
    }

    void pedal (juce::Graphics& g, juce::Rectangle<float> area, bool lit)
    {
        // Sizes scale with the housing's width w. The face plate is inset by 7% of w, then loses
        // 36% of the full height at the bottom, which leaves room for the LED and the footswitch.
        const auto w = area.getWidth();
        juce::Path housing;
        housing.addRoundedRectangle (area, w * 0.09f);

        juce::DropShadow (juce::Colour (0xb0000000), (int) (w * 0.12f), { 0, (int) (w * 0.05f) }).drawForPath (g, housing);

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3b42), area.getX(), area.getY(),
                                                 juce::Colour (0xff1c1c20), area.getRight(), area.getBottom(), false));
        g.fillPath (housing);
        g.setColour (juce::Colour (0xff55555d));
        g.drawRoundedRectangle (area.reduced (0.75f), w * 0.09f, 1.5f);

        // Face plate with the amber stripe of the family.
        const auto plate = area.reduced (w * 0.07f).withTrimmedBottom (area.getHeight() * 0.36f);
        g.setColour (juce::Colour (0xff15151a));
        g.fillRoundedRectangle (plate, w * 0.05f);
        g.setColour (Palette::accent.withAlpha (0.9f));
        // The accent stripe is 3.5% of w tall and sits along the plate's bottom edge.
        g.fillRect (plate.getX(), plate.getBottom() - w * 0.035f, plate.getWidth(), w * 0.035f);

        // Two knobs.
        for (int i = 0; i < 2; ++i)
        {
            const auto c = juce::Point<float> (plate.getX() + plate.getWidth() * (i == 0 ? 0.28f : 0.72f),
                                               plate.getY() + plate.getHeight() * 0.42f);
            const auto r = w * 0.12f;
            g.setGradientFill (juce::ColourGradient (Palette::metalLight, c.x, c.y - r,
                                                     Palette::metalDark, c.x, c.y + r, false));
            g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            // The pointer runs from the knob's centre to 80% of its radius.
            // getPointOnCircumference measures angles clockwise from twelve o'clock, so the two
            // knobs point to different sides, at -0.9 and 0.7 rad.
            g.drawLine ({ c, c.getPointOnCircumference (r * 0.8f, i == 0 ? -0.9f : 0.7f) }, juce::jmax (1.5f, w * 0.018f));
        }

        // The LED, lit when the pedal is connected.
        const auto ledCentre = juce::Point<float> (area.getCentreX(), plate.getBottom() + area.getHeight() * 0.08f);
        const auto ledR = w * 0.035f;

        if (lit)
        {
            // When lit, a radial glow fading over five LED radii goes under the LED. The ellipse
            // is ten radii across so that it holds the whole gradient.
            g.setGradientFill (juce::ColourGradient (Palette::led.withAlpha (0.55f), ledCentre,
                                                     Palette::led.withAlpha (0.0f), ledCentre.translated (ledR * 5.0f, 0.0f), true));
            g.fillEllipse (juce::Rectangle<float> (ledR * 10.0f, ledR * 10.0f).withCentre (ledCentre));
        }

        g.setColour (lit ? Palette::led : juce::Colour (0xff2a3a30));
        g.fillEllipse (juce::Rectangle<float> (2 * ledR, 2 * ledR).withCentre (ledCentre));

        // Foot switch.
        const auto sc = juce::Point<float> (area.getCentreX(), area.getBottom() - area.getHeight() * 0.17f);
        const auto sr = w * 0.13f;
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d8de), sc.x, sc.y - sr,
                                                 juce::Colour (0xff6b6b73), sc.x, sc.y + sr, false));
        // The footswitch is a disc shaded light to dark with an outline. A smaller disc at 60%
        // radius then goes on top with the gradient reversed.
        g.fillEllipse (juce::Rectangle<float> (2 * sr, 2 * sr).withCentre (sc));
        g.setColour (juce::Colour (0xff3a3a40));
        g.drawEllipse (juce::Rectangle<float> (2 * sr, 2 * sr).withCentre (sc), 1.2f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff9a9aa2), sc.x, sc.y - sr * 0.6f,
                                                 juce::Colour (0xffe6e6ea), sc.x, sc.y + sr * 0.6f, false));
        g.fillEllipse (juce::Rectangle<float> (1.2f * sr, 1.2f * sr).withCentre (sc));
    }
}
