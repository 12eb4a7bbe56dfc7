/*
 * Paints a top-down picture of a stringed instrument whose proportions come from a table of
 * designs looked up by exact name. A name not in the table falls back to the first design, with a
 * finish picked from the name's hash. Lengths are in millimetres along x from the butt, with y = 0
 * on the centre line; stations() derives the joint, nut, saddle, head end and board end, and every
 * painting step reads them. guitar() maps millimetres to pixels once, then paints the layers in a
 * fixed order so that later parts cover earlier ones, and head() returns the tuner posts that
 * strings() needs for its end points.
 */
#include "GuitarArt.h"

#include <cmath>

namespace GuitarArt
{
    namespace
    {
        // Finish picks the colours in woodOf and several special cases: metal and black get no
        // grain, metal gets a highlight band, and flamenco gets tap plates instead of a pickguard.
        enum class Finish { spruce, cedar, sunburst, mahogany, flamenco, metal, black };
        // Hole selects the branch in soundHole; round and mosaic share one drawing that differs
        // only in its rings.
        enum class Hole { round, mosaic, fHoles, resonator, oval };
        // Slotted heads get slots, rollers and no fret dots; the mandolin head is shorter than the
        // others.
        enum class Head { solid, slotted, mandolin };

        // One instrument's proportions, in millimetres unless noted. The table fills it by
        // position, so the four trailing flags, in the order cutaway, pickguard, tailpiece and
        // goldHardware, keep their defaults when left out.
        struct Design
        {
            const char* name;
            float bodyLength;          // mm, butt to neck end
            float lowerBout, upperBout; // widths, mm
            // The upper lobe then spans 1 - 0.82 x lowerLobe of the body length, so the two lobes
            // overlap at the waist.
            float lowerLobe;           // share of the body length taken by the lower bout
            // Used as the superellipse exponent of the upper lobe only; the lower lobe always uses
            // 2.15.
            float squareness;          // 2 round ... 3 square shoulders
            float scaleLength;
            // Also sets the last fret: 19 for a 12-fret joint, 20 otherwise.
            int jointFret;             // 12 or 14
            float nutWidth;
            // Twelve and eight are drawn as 6 and 4 paired courses; any other count is drawn as
            // single strings.
            int strings;
            Finish finish;
            Hole hole;
            Head head;
            bool cutaway = false;
            bool pickguard = true;
            bool tailpiece = false;    // strings end at a tailpiece, over a floating bridge
            bool goldHardware = false;
        };

        // Flags example: Grand Concert ends false, true, false, true, meaning no cutaway, a
        // pickguard, no tailpiece and gold hardware; Classical ends false, false and so has no
        // pickguard.
        const Design designs[] = {
            { "Dreadnought",   508, 397, 292, 0.56f, 2.6f, 645, 14, 44, 6,  Finish::spruce,   Hole::round,     Head::solid },
            { "Jumbo",         530, 432, 305, 0.58f, 2.1f, 648, 14, 44, 6,  Finish::sunburst, Hole::round,     Head::solid },
            { "Parlor",        470, 330, 235, 0.56f, 2.2f, 630, 12, 46, 6,  Finish::mahogany, Hole::round,     Head::slotted },
            { "Concert",       485, 365, 270, 0.57f, 2.2f, 632, 14, 44, 6,  Finish::spruce,   Hole::round,     Head::solid },
            { "Auditorium",    495, 381, 285, 0.57f, 2.3f, 645, 14, 44, 6,  Finish::cedar,    Hole::round,     Head::solid },
            { "Grand Concert", 490, 372, 276, 0.57f, 2.2f, 632, 14, 44, 6,  Finish::sunburst, Hole::round,     Head::solid, false, true, false, true },
            { "Classical",     485, 365, 280, 0.57f, 2.2f, 650, 12, 52, 6,  Finish::cedar,    Hole::mosaic,    Head::slotted, false, false },
            { "Flamenco",      480, 360, 275, 0.57f, 2.2f, 650, 12, 52, 6,  Finish::flamenco, Hole::mosaic,    Head::slotted, false, false },
            { "Twelve String", 508, 400, 295, 0.56f, 2.5f, 645, 14, 48, 12, Finish::spruce,   Hole::round,     Head::solid },
            { "Resonator",     500, 360, 270, 0.57f, 2.4f, 635, 12, 46, 6,  Finish::metal,    Hole::resonator, Head::slotted, false, false },
            { "Archtop",       520, 420, 305, 0.57f, 2.2f, 635, 14, 43, 6,  Finish::sunburst, Hole::fHoles,    Head::solid, false, true, true, true },
            { "Baritone",      525, 405, 300, 0.56f, 2.5f, 700, 14, 46, 6,  Finish::black,    Hole::round,     Head::solid },
            { "Travel",        390, 290, 210, 0.57f, 2.2f, 580, 14, 43, 6,  Finish::mahogany, Hole::round,     Head::solid },
            { "Cutaway",       505, 390, 290, 0.57f, 2.3f, 645, 14, 44, 6,  Finish::spruce,   Hole::round,     Head::solid, true },
            { "Mandolin",      330, 255, 70,  0.80f, 2.0f, 350, 12, 30, 8,  Finish::sunburst, Hole::oval,      Head::mandolin, false, false, true },
        };

        // The longest instrument sets the scale for all of them.
        constexpr float pixelsPerMm = 0.545f;

        // Distance from the nut to fret n by the equal-tempered rule L (1 - 2^(-n/12)). Fret 12
        // lands at half the scale, 322.5 on a 645 scale, and fret 14 at about 357.7.
        float fretDistance (float scaleLength, int fret)
        {
            return scaleLength * (1.0f - std::pow (2.0f, -(float) fret / 12.0f));
        }

        // 185 mm by default, 235 with more than six strings, and 135 for the mandolin head,
        // whatever the string count.
        float headLength (const Design& d)
        {
            if (d.head == Head::mandolin) return 135.0f;
            return d.strings > 6 ? 235.0f : 185.0f;
        }

        // Everything along the length, in mm from the butt.
        struct Stations
        {
            float joint, nut, saddle, headEnd, boardEnd;
        };

        // Worked for the Dreadnought: joint 500, nut 500 + 357.7 = 857.7, saddle 857.7 - 645 =
        // 212.7, head end 857.7 + 185 = 1042.7, and board end 857.7 - 441.8 (fret 20) = 415.9.
        Stations stations (const Design& d)
        {
            Stations s;
            // The neck meets the body 8 mm short of the body's end.
            s.joint = d.bodyLength - 8.0f;
            s.nut = s.joint + fretDistance (d.scaleLength, d.jointFret);
            s.saddle = s.nut - d.scaleLength;
            s.headEnd = s.nut + headLength (d);
            // The board ends on the last fret that neck() draws, 19 for a 12-fret joint and 20
            // otherwise.
            s.boardEnd = s.nut - fretDistance (d.scaleLength, d.jointFret == 12 ? 19 : 20);
            return s;
        }

        // Half-width of a superellipse lobe at x: halfWidth x (1 - u^n)^(1/n), where u is the
        // distance from the centre over the half length, and zero at or beyond the lobe's ends. n
        // = 2 gives an ellipse and larger n squarer shoulders; at u = 0.5 and n = 2 it gives 0.866
        // of the full half-width.
        float lobe (float x, float centre, float halfLength, float halfWidth, float n)
        {
            const auto u = std::abs ((x - centre) / halfLength);
            return u >= 1.0f ? 0.0f : halfWidth * std::pow (1.0f - std::pow (u, n), 1.0f / n);
        }

        // Half the body's width at x (mm from the butt): two bouts joined by a smooth waist.
        float halfWidth (const Design& d, float x)
        {
            // The lower lobe is centred at its own half length, so it starts at the butt; the
            // upper lobe is centred so it ends at the neck end. On the Dreadnought the lower lobe
            // spans 0 to 284.5 and the upper 233.3 to 508, overlapping by about 51 mm.
            const auto lowerHalf = d.bodyLength * d.lowerLobe * 0.5f;
            const auto upperHalf = d.bodyLength * (1.0f - d.lowerLobe * 0.82f) * 0.5f;
            const auto a = lobe (x, lowerHalf, lowerHalf, d.lowerBout * 0.5f, 2.15f);
            const auto b = lobe (x, d.bodyLength - upperHalf, upperHalf, d.upperBout * 0.5f, d.squareness);
            // A smooth maximum rounds the waist where the two bouts meet.
            const auto k = d.lowerBout * 0.22f;
            // h is 1 where the lobes are equal and falls to 0 once they differ by k, so up to k /
            // 4 is added where they cross: about 21.8 mm for the Dreadnought's k of 87.3. Outside
            // the overlap one lobe is 0 and nothing is added.
            const auto h = juce::jmax (k - std::abs (a - b), 0.0f) / k;
            return juce::jmax (a, b) + (a > 0.0f && b > 0.0f ? h * h * k * 0.25f : 0.0f);
        }

        // Traces the negative-y edge from butt to neck end, then the positive-y edge back, 241
        // samples each way, and closes the loop; only the positive-y return pass can get the
        // cutaway.
        juce::Path bodyOutline (const Design& d, float neckHalf)
        {
            constexpr int steps = 240;
            juce::Path p;

            for (int i = 0; i <= steps; ++i)
            {
                const auto x = d.bodyLength * (float) i / (float) steps;
                const auto pt = juce::Point<float> (x, -halfWidth (d, x));
                if (i == 0) p.startNewSubPath (pt);
                else        p.lineTo (pt);
            }

            for (int i = steps; i >= 0; --i)
            {
                const auto x = d.bodyLength * (float) i / (float) steps;
                auto h = halfWidth (d, x);

                if (d.cutaway)
                {
                    // A rounded cutaway takes the treble side of the upper bout.
                    const auto start = d.bodyLength * 0.74f;
                    // A smoothstep from 0.74 to 0.94 of the body length blends the width towards
                    // neckHalf: at 0.84 the dip is 0.5, and beyond 0.94 the edge runs at neckHalf,
                    // half a millimetre outside the board's widest point.
                    const auto t = juce::jlimit (0.0f, 1.0f, (x - start) / (d.bodyLength * 0.2f));
                    const auto dip = t * t * (3.0f - 2.0f * t);
                    h = h * (1.0f - dip) + neckHalf * dip;
                }

                p.lineTo (x, h);
            }

            p.closeSubPath();
            return p;
        }

        struct Wood
        {
            juce::Colour base, edge;
            float edgeStrength;
            juce::Colour binding;
        };

        // Per finish: base fill, edge colour for grain and burst, burst strength, and binding
        // colour. A value outside the listed cases falls through to spruce.
        Wood woodOf (Finish f)
        {
            switch (f)
            {
                case Finish::spruce:   return { juce::Colour (0xffe6c58a), juce::Colour (0xff8a5a24), 0.35f, juce::Colour (0xfff2e8d2) };
                case Finish::cedar:    return { juce::Colour (0xffc98650), juce::Colour (0xff5e2e10), 0.45f, juce::Colour (0xffe9dcc0) };
                case Finish::sunburst: return { juce::Colour (0xffe7a43c), juce::Colour (0xff190904), 1.0f,  juce::Colour (0xfff2e8d2) };
                case Finish::mahogany: return { juce::Colour (0xff8e4a27), juce::Colour (0xff2e1206), 0.6f,  juce::Colour (0xff2a1a12) };
                case Finish::flamenco: return { juce::Colour (0xfff0dca8), juce::Colour (0xffb08a4a), 0.25f, juce::Colour (0xff6e4424) };
                case Finish::metal:    return { juce::Colour (0xffd6d8dc), juce::Colour (0xff55585f), 0.7f,  juce::Colour (0xffb0b3b8) };
                case Finish::black:    return { juce::Colour (0xff26262a), juce::Colour (0xff050505), 0.6f,  juce::Colour (0xfff2e8d2) };
            }

            return woodOf (Finish::spruce);
        }

        // The outline's clip keeps the fill, grain and burst inside the body. It is lifted before
        // the binding strokes, which straddle the outline.
        void top (juce::Graphics& g, const Design& d, const juce::Path& body)
        {
            const auto wood = woodOf (d.finish);
            const auto area = body.getBounds();

            g.saveState();
            g.reduceClipRegion (body);

            g.setGradientFill (juce::ColourGradient::vertical (wood.base.brighter (0.08f), area.getY(), wood.base.darker (0.08f), area.getBottom()));
            g.fillRect (area);

            // Grain along the length, irregular but the same at every build.
            if (d.finish != Finish::metal && d.finish != Finish::black)
            {
                // Seeding from the design name's hash makes the stripes repeat each time that
                // design is drawn.
                juce::Random random (juce::String (d.name).hashCode());

                // Stripes fall every 1.8 to 5.3 mm, 0.6 to 1.4 mm thick, at alpha 0.05 to 0.13,
                // all in body millimetres because of the transform set in guitar().
                for (auto y = area.getY(); y < area.getBottom(); y += 1.8f + random.nextFloat() * 3.5f)
                {
                    g.setColour (wood.edge.withAlpha (0.05f + random.nextFloat() * 0.08f));
                    g.fillRect (area.getX(), y, area.getWidth(), 0.6f + random.nextFloat() * 0.8f);
                }
            }

            // The burst: darker towards the edge, following the outline.
            for (int i = 0; i < 36; ++i)
            {
                // Widths shrink from 160 by a factor of 0.9 to about 4 at the 36th stroke. Each
                // stroke is centred on the clipped outline and reaches w / 2 inside, so the
                // translucent layers pile up towards the edge, each adding alpha 0.03 at the
                // sunburst's full strength.
                const auto w = 160.0f * std::pow (0.9f, (float) i);
                g.setColour (wood.edge.withAlpha (0.03f * wood.edgeStrength));
                g.strokePath (body, juce::PathStrokeType (w));
            }

            if (d.finish == Finish::metal)
            {
                // Polished nickel: a broad highlight across the body.
                g.setGradientFill (juce::ColourGradient (juce::Colour (0x00ffffff), area.getX(), area.getY(),
                                                         juce::Colour (0x00ffffff), area.getRight(), area.getBottom(), false));
                // Transparent at both corners with a white stop at 45 percent along the diagonal,
                // this gives one bright band across the body.
                auto shine = juce::ColourGradient (juce::Colour (0x00ffffff), area.getX(), area.getY(),
                                                   juce::Colour (0x00ffffff), area.getRight(), area.getBottom(), false);
                shine.addColour (0.45, juce::Colour (0x60ffffff));
                g.setGradientFill (shine);
                g.fillRect (area);
            }

            g.restoreState();

            // The wide binding goes on first, then a thin dark line along its middle.
            g.setColour (wood.binding);
            g.strokePath (body, juce::PathStrokeType (4.0f));
            g.setColour (juce::Colour (0x90000000));
            g.strokePath (body, juce::PathStrokeType (1.2f));
        }

        // The round sound hole: just ahead of the fingerboard's end.
        juce::Rectangle<float> roundHole (const Design& d, const Stations& s)
        {
            // Radius is 15 percent of the upper bout, and the centre is kept at least 0.65 r short
            // of the board end. Dreadnought: r = 43.8, and 0.685 x 508 = 348 against 415.9 - 28.5
            // = 387.4, so the centre sits at 348.
            const auto r = d.upperBout * 0.15f;
            const auto cx = juce::jmin (d.bodyLength * 0.685f, s.boardEnd - r * 0.65f);
            return juce::Rectangle<float> (2 * r, 2 * r).withCentre ({ cx, 0.0f });
        }

        juce::Colour hardware (const Design& d)
        {
            // Gold when goldHardware is set, otherwise nickel; the tuners and the tailpiece use
            // it.
            return d.goldHardware ? juce::Colour (0xffd8b45a) : juce::Colour (0xffd9dbe0);
        }

        void soundHole (juce::Graphics& g, const Design& d, const Stations& s)
        {
            const auto wood = woodOf (d.finish);

            switch (d.hole)
            {
                case Hole::round:
                case Hole::mosaic:
                {
                    const auto hole = roundHole (d, s);
                    const auto r = hole.getWidth() * 0.5f;
                    const auto c = hole.getCentre();
                    // Only the black finish gets light rings, so they show against the dark top.
                    const auto ringColour = d.finish == Finish::black ? juce::Colour (0xfff2e8d2) : juce::Colour (0xff2a1a10);

                    if (d.hole == Hole::mosaic)
                    {
                        // A mosaic rosette: a band of little coloured tiles.
                        for (int i = 0; i < 72; ++i)
                        {
                            // 72 radial tiles, one every 5 degrees, cycle through four colours
                            // from r + 5 to r + 15 mm.
                            const auto a = juce::MathConstants<float>::twoPi * (float) i / 72.0f;
                            const juce::Colour tiles[] = { juce::Colour (0xff2e5e3a), juce::Colour (0xff8c2a1e), juce::Colour (0xfff0e2c0), juce::Colour (0xff1c1c1c) };
                            g.setColour (tiles[i % 4]);
                            g.drawLine ({ c.getPointOnCircumference (r + 5.0f, a), c.getPointOnCircumference (r + 15.0f, a) }, 4.0f);
                        }
                    }
                    else
                    {
                        g.setColour (ringColour);
                        g.drawEllipse (juce::Rectangle<float> (2 * (r + 10.0f), 2 * (r + 10.0f)).withCentre (c), 2.5f);
                        g.drawEllipse (juce::Rectangle<float> (2 * (r + 5.0f), 2 * (r + 5.0f)).withCentre (c), 1.5f);
                    }

                    // The opening is filled after the rings, so the rosette shows only outside it.
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff120a06), c.x, c.y - r,
                                                             juce::Colour (0xff2c1a10), c.x, c.y + r, false));
                    g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
                    g.setColour (wood.edge.withAlpha (0.8f));
                    g.drawEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c), 1.2f);
                    break;
                }

                case Hole::oval:
                {
                    // The oval hole sits at 0.6 of the body length, 60 x 42 mm, with a light ring
                    // 5 mm outside it.
                    const auto c = juce::Point<float> (d.bodyLength * 0.6f, 0.0f);
                    const auto area = juce::Rectangle<float> (60.0f, 42.0f).withCentre (c);
                    g.setColour (juce::Colour (0xfff2e8d2));
                    g.drawEllipse (area.expanded (5.0f), 2.0f);
                    g.setColour (juce::Colour (0xff140a06));
                    g.fillEllipse (area);
                    break;
                }

                case Hole::fHoles:
                {
                    // side -1 and +1 mirror one curve across the centre line. Each f is 140 mm
                    // long, at 0.47 of the body length and a quarter of the lower bout out from
                    // the centre line: about 244 mm and plus or minus 105 mm on the Archtop.
                    for (int side = -1; side <= 1; side += 2)
                    {
                        const auto cx = d.bodyLength * 0.47f;
                        const auto cy = (float) side * d.lowerBout * 0.25f;
                        juce::Path f;
                        f.startNewSubPath (cx - 70.0f, cy - (float) side * 6.0f);
                        f.cubicTo (cx - 30.0f, cy - (float) side * 18.0f, cx + 30.0f, cy + (float) side * 18.0f, cx + 70.0f, cy + (float) side * 6.0f);
                        g.setColour (juce::Colour (0xff120806));
                        g.strokePath (f, juce::PathStrokeType (6.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
                        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ cx - 70.0f, cy - (float) side * 6.0f }));
                        g.fillEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre ({ cx + 70.0f, cy + (float) side * 6.0f }));
                    }
                    break;
                }

                case Hole::resonator:
                {
                    // The cover plate over the cone, and two screened holes in the upper bout.
                    const juce::Point<float> c (d.bodyLength * 0.33f, 0.0f);
                    // The plate's radius is 0.34 of the lower bout, about 122 mm on the Resonator,
                    // centred at a third of the body length.
                    const auto r = d.lowerBout * 0.34f;
                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xfff4f5f7), c.x - r, c.y - r,
                                                             juce::Colour (0xff7c7f86), c.x + r, c.y + r, false));
                    g.fillEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c));
                    g.setColour (juce::Colour (0xff5b5e65));
                    g.drawEllipse (juce::Rectangle<float> (2 * r, 2 * r).withCentre (c), 2.0f);

                    // Ten holes are spaced evenly on a circle at 0.72 of the plate radius.
                    for (int i = 0; i < 10; ++i)
                    {
                        const auto a = juce::MathConstants<float>::twoPi * (float) i / 10.0f;
                        g.setColour (juce::Colour (0xff3a3c42));
                        g.fillEllipse (juce::Rectangle<float> (16.0f, 16.0f).withCentre (c.getPointOnCircumference (r * 0.72f, a)));
                    }

                    g.setColour (juce::Colour (0xff8a8d94));
                    g.drawEllipse (juce::Rectangle<float> (r, r).withCentre (c), 3.0f);

                    for (int side = -1; side <= 1; side += 2)
                    {
                        // The two screened holes sit at 0.78 of the body length, 0.27 of the upper
                        // bout to either side, each with five bars 6 mm apart.
                        const auto hc = juce::Point<float> (d.bodyLength * 0.78f, (float) side * d.upperBout * 0.27f);
                        g.setColour (juce::Colour (0xff1a1a1d));
                        g.fillEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (hc));
                        g.setColour (juce::Colour (0xffbfc1c6));
                        g.drawEllipse (juce::Rectangle<float> (40.0f, 40.0f).withCentre (hc), 3.0f);

                        for (int k = -2; k <= 2; ++k)
                            g.drawLine (hc.x - 14.0f, hc.y + (float) k * 6.0f, hc.x + 14.0f, hc.y + (float) k * 6.0f, 1.2f);
                    }
                    break;
                }
            }
        }

        // Flamenco finishes get two tap plates and return early, so they never get a pickguard;
        // otherwise the pickguard flag decides, and the guard's shape depends on whether the top
        // has f-holes.
        void pickguardAndPlates (juce::Graphics& g, const Design& d, const Stations& s)
        {
            const auto hole = roundHole (d, s);
            const auto c = hole.getCentre();
            const auto r = hole.getWidth() * 0.5f;

            if (d.finish == Finish::flamenco)
            {
                // Clear tap plates on both sides of the sound hole.
                for (int side = -1; side <= 1; side += 2)
                {
                    // Each plate is centred 20 mm towards the butt from the hole centre, 0.32 of
                    // the upper bout to either side.
                    const auto area = juce::Rectangle<float> (150.0f, 70.0f).withCentre ({ c.x - 20.0f, (float) side * d.upperBout * 0.32f });
                    g.setColour (juce::Colour (0x26ffffff));
                    g.fillRoundedRectangle (area, 28.0f);
                    g.setColour (juce::Colour (0x40ffffff));
                    g.drawRoundedRectangle (area, 28.0f, 1.5f);
                }
                return;
            }

            if (! d.pickguard)
                return;

            juce::Path guard;

            if (d.hole == Hole::fHoles)
            {
                // A raised guard along the treble side, clear of the bridge.
                const auto y = d.upperBout * 0.18f;
                // The f-hole guard lies on the positive-y side, from 0.18 of the upper bout out to
                // about 100 mm beyond that.
                guard.startNewSubPath (d.bodyLength * 0.86f, y + 10.0f);
                guard.quadraticTo (d.bodyLength * 0.66f, y + 36.0f, d.bodyLength * 0.50f, y + 78.0f);
                guard.quadraticTo (d.bodyLength * 0.47f, y + 98.0f, d.bodyLength * 0.55f, y + 100.0f);
                guard.quadraticTo (d.bodyLength * 0.74f, y + 88.0f, d.bodyLength * 0.88f, y + 28.0f);
                guard.closeSubPath();
            }
            else
            {
                // A teardrop that follows the rosette on the treble side and runs towards the bridge.
                const auto rim = r + 13.0f;
                // With JUCE angles clockwise from 12 o'clock and x along the body, the arc from
                // 115 to 235 degrees passes straight out on the positive-y side of the hole, 13 mm
                // outside its edge. The two curves then run towards the butt, where the bridge is,
                // and back to the arc's start.
                const auto start = c.getPointOnCircumference (rim, juce::degreesToRadians (115.0f));
                guard.startNewSubPath (start);
                guard.addCentredArc (c.x, c.y, rim, rim, 0.0f, juce::degreesToRadians (115.0f), juce::degreesToRadians (235.0f));
                guard.cubicTo (c.x - r * 1.55f, c.y + r * 1.15f, c.x - r * 1.35f, c.y + r * 2.15f, c.x - r * 0.45f, c.y + r * 2.1f);
                guard.cubicTo (c.x + r * 0.35f, c.y + r * 2.05f, c.x + r * 1.05f, c.y + r * 1.55f, start.x, start.y);
                guard.closeSubPath();
            }

            // Black and sunburst tops get a near-black guard; every other finish gets the brown
            // one.
            const bool tortoise = d.finish != Finish::black && d.finish != Finish::sunburst;
            const auto area = guard.getBounds();
            g.setGradientFill (juce::ColourGradient (tortoise ? juce::Colour (0xe8683414) : juce::Colour (0xf0141414), area.getTopRight(),
                                                     tortoise ? juce::Colour (0xe8260e04) : juce::Colour (0xf0262626), area.getBottomLeft(), false));
            g.fillPath (guard);
            g.setColour (juce::Colour (0x2cffffff));
            g.strokePath (guard, juce::PathStrokeType (1.0f));
        }

        // The strings' offsets across the neck at the nut and at the bridge.
        std::vector<float> stringOffsets (const Design& d, float span)
        {
            std::vector<float> ys;
            // Each course sits at the centre of an equal slice of the span, so six strings over 60
            // mm sit at -25, -15, -5, 5, 15 and 25. Paired courses split by 6 percent of the span
            // either way, and the values come out in order from negative to positive y.
            const auto courses = d.strings == 12 ? 6 : d.strings == 8 ? 4 : d.strings;
            const auto pairGap = d.strings > 6 ? span * 0.06f : 0.0f;

            for (int i = 0; i < courses; ++i)
            {
                const auto centre = -span * 0.5f + span * ((float) i + 0.5f) / (float) courses;

                if (pairGap > 0.0f)
                {
                    ys.push_back (centre - pairGap);
                    ys.push_back (centre + pairGap);
                }
                else
                {
                    ys.push_back (centre);
                }
            }

            return ys;
        }

        void bridge (juce::Graphics& g, const Design& d, const Stations& s)
        {
            // The bridge's string span is the nut width plus 14 mm.
            const auto span = d.nutWidth + 14.0f;

            if (d.tailpiece)
            {
                // A floating bridge and a tailpiece at the butt.
                g.setColour (juce::Colour (0xff1a0e08));
                // The floating bridge sits on the saddle station, 30 mm longer than the span, with
                // a light saddle strip on top.
                g.fillRoundedRectangle (juce::Rectangle<float> (12.0f, span + 30.0f).withCentre ({ s.saddle, 0.0f }), 4.0f);
                g.setColour (juce::Colour (0xfff0e6cc));
                g.fillRect (juce::Rectangle<float> (3.0f, span + 6.0f).withCentre ({ s.saddle, 0.0f }));

                juce::Path tail;
                // The tailpiece is a trapezoid from 6 to 70 mm from the butt, 40 mm wide at the
                // butt end and widening to 1.1 times the span.
                tail.startNewSubPath (6.0f, -20.0f);
                tail.lineTo (70.0f, -span * 0.55f);
                tail.lineTo (70.0f, span * 0.55f);
                tail.lineTo (6.0f, 20.0f);
                tail.closeSubPath();
                g.setGradientFill (juce::ColourGradient (hardware (d).brighter (0.2f), 0.0f, -span, hardware (d).darker (0.5f), 0.0f, span, false));
                g.fillPath (tail);
                g.setColour (juce::Colour (0x80000000));
                g.strokePath (tail, juce::PathStrokeType (1.0f));
                return;
            }

            // A slotted head with a mosaic rosette marks the Classical and Flamenco rows; these
            // get a longer, flatter bridge with tighter corners and no pins.
            const bool classical = d.head == Head::slotted && d.hole == Hole::mosaic;
            const auto length = classical ? 190.0f : 160.0f;
            const auto depth = classical ? 30.0f : 34.0f;
            // The bridge is centred 0.3 of its depth behind the saddle, towards the butt.
            const auto area = juce::Rectangle<float> (depth, length).withCentre ({ s.saddle - depth * 0.3f, 0.0f });

            juce::Path shape;
            shape.addRoundedRectangle (area, classical ? 3.0f : 9.0f);
            juce::DropShadow (juce::Colour (0x60000000), 4, { 1, 2 }).drawForPath (g, shape);
            g.setColour (d.finish == Finish::metal ? juce::Colour (0xff2a1a12) : juce::Colour (0xff23140c));
            g.fillPath (shape);

            g.setColour (juce::Colour (0xfff2ead6));
            g.fillRect (juce::Rectangle<float> (3.0f, span + 8.0f).withCentre ({ s.saddle, 0.0f }));

            if (! classical)
                for (auto y : stringOffsets (d, span))
                {
                    g.setColour (juce::Colour (0xfff0e8d8));
                    // Pins sit 12 mm behind the saddle, the same x at which strings() anchors
                    // these strings.
                    g.fillEllipse (juce::Rectangle<float> (6.0f, 6.0f).withCentre ({ s.saddle - 12.0f, y }));
                }
        }

        void neck (juce::Graphics& g, const Design& d, const Stations& s)
        {
            const auto boardStartWidth = d.nutWidth;
            // The board widens from the nut to its end by 11 mm, or by 12 with more than six
            // strings.
            const auto boardEndWidth = d.nutWidth + (d.strings > 6 ? 12.0f : 11.0f);

            // The neck wood, hidden under the board except at its edges and the heel.
            juce::Path neckPath;
            // The neck wood runs from 20 mm inside the joint to the nut, 1 to 2 mm wider than the
            // board on each side, so only its edges show once the board covers it.
            neckPath.startNewSubPath (s.joint - 20.0f, -boardEndWidth * 0.5f - 2.0f);
            neckPath.lineTo (s.nut, -boardStartWidth * 0.5f - 1.0f);
            neckPath.lineTo (s.nut, boardStartWidth * 0.5f + 1.0f);
            neckPath.lineTo (s.joint - 20.0f, boardEndWidth * 0.5f + 2.0f);
            neckPath.closeSubPath();
            g.setColour (juce::Colour (0xff6a381c));
            g.fillPath (neckPath);

            juce::Path board;
            board.startNewSubPath (s.boardEnd, -boardEndWidth * 0.5f);
            board.lineTo (s.nut, -boardStartWidth * 0.5f);
            board.lineTo (s.nut, boardStartWidth * 0.5f);
            board.lineTo (s.boardEnd, boardEndWidth * 0.5f);
            board.closeSubPath();

            juce::DropShadow (juce::Colour (0x70000000), 4, { 0, 2 }).drawForPath (g, board);
            // Black finishes, tailpiece designs and the mandolin head get the darker board
            // colours.
            const bool ebony = d.finish == Finish::black || d.tailpiece || d.head == Head::mandolin;
            g.setGradientFill (juce::ColourGradient::vertical (ebony ? juce::Colour (0xff1c1614) : juce::Colour (0xff3a2418), -boardEndWidth * 0.5f,
                                                               ebony ? juce::Colour (0xff0e0a08) : juce::Colour (0xff24150d), boardEndWidth * 0.5f));
            g.fillPath (board);

            const auto widthAt = [&] (float x)
            {
                // t is 0 at the nut and 1 at the board end, so widthAt interpolates the taper
                // linearly.
                const auto t = (s.nut - x) / (s.nut - s.boardEnd);
                return boardStartWidth + (boardEndWidth - boardStartWidth) * t;
            };

            // The same fret that stations() used for boardEnd, so the last fret lies on the
            // board's end.
            const auto lastFret = d.jointFret == 12 ? 19 : 20;

            for (int fret = 1; fret <= lastFret; ++fret)
            {
                const auto x = s.nut - fretDistance (d.scaleLength, fret);
                g.setColour (juce::Colour (0xffc9ccd2));
                g.fillRect (juce::Rectangle<float> (1.6f, widthAt (x)).withCentre ({ x, 0.0f }));
            }

            if (d.head != Head::slotted)
            {
                // Dots sit midway between each marked fret and the one before it; fret 12 gets
                // two, 22 percent of the board width either side of the centre line.
                for (int fret : { 3, 5, 7, 9, 12, 15, 17 })
                {
                    const auto x = s.nut - (fretDistance (d.scaleLength, fret - 1) + fretDistance (d.scaleLength, fret)) * 0.5f;
                    const auto dot = juce::Rectangle<float> (6.0f, 6.0f);
                    g.setColour (juce::Colour (0xffe8e2d2));

                    if (fret == 12)
                    {
                        g.fillEllipse (dot.withCentre ({ x, -widthAt (x) * 0.22f }));
                        g.fillEllipse (dot.withCentre ({ x, widthAt (x) * 0.22f }));
                    }
                    else
                    {
                        g.fillEllipse (dot.withCentre ({ x, 0.0f }));
                    }
                }
            }

            g.setColour (juce::Colour (0xfff4eedd));
            // The nut is a 4 mm bar centred 2 mm past the nut station, so the head, starting at
            // nut + 4, begins at the bar's far edge.
            g.fillRect (juce::Rectangle<float> (4.0f, d.nutWidth).withCentre ({ s.nut + 2.0f, 0.0f }));
        }

        // The head with its tuners; returns where each string is wound.
        std::vector<juce::Point<float>> head (juce::Graphics& g, const Design& d, const Stations& s)
        {
            const auto start = s.nut + 4.0f;
            const auto length = s.headEnd - start;
            const auto baseHalf = d.nutWidth * 0.5f + 2.0f;
            const auto topHalf = d.head == Head::mandolin ? baseHalf + 14.0f : baseHalf + 16.0f;

            juce::Path shape;
            shape.startNewSubPath (start, -baseHalf);
            // The outline widens from the base half width to topHalf through three quadratic
            // curves; the middle one bulges to 1.02 of the length to round the end.
            shape.quadraticTo (start + length * 0.3f, -topHalf, start + length * 0.96f, -topHalf);
            shape.quadraticTo (start + length * 1.02f, 0.0f, start + length * 0.96f, topHalf);
            shape.quadraticTo (start + length * 0.3f, topHalf, start, baseHalf);
            shape.closeSubPath();

            juce::DropShadow (juce::Colour (0x70000000), 5, { 0, 3 }).drawForPath (g, shape);
            const auto headColour = d.finish == Finish::black ? juce::Colour (0xff1c1c1f)
                                  : d.finish == Finish::sunburst ? juce::Colour (0xff1a0c06)
                                  : juce::Colour (0xff5a2e16);
            g.setGradientFill (juce::ColourGradient::vertical (headColour.brighter (0.15f), -topHalf, headColour.darker (0.2f), topHalf));
            g.fillPath (shape);

            std::vector<juce::Point<float>> posts;
            // Posts per side: 6 for twelve strings, 4 for eight, otherwise 3, so a six-string head
            // gets six posts in all.
            const auto perSide = d.strings == 12 ? 6 : d.strings == 8 ? 4 : 3;
            const auto hw = hardware (d);

            // side is -1 or +1 and picks the direction: the button is drawn 18 mm out from the
            // point and its shaft 8 mm out.
            const auto tunerButton = [&] (juce::Point<float> at, float side)
            {
                const auto button = juce::Rectangle<float> (14.0f, 22.0f).withCentre (at.translated (0.0f, side * 18.0f));
                g.setGradientFill (juce::ColourGradient::vertical (hw.brighter (0.3f), button.getY(), hw.darker (0.45f), button.getBottom()));
                g.fillRoundedRectangle (button, 4.0f);
                g.fillRect (juce::Rectangle<float> (5.0f, 12.0f).withCentre (at.translated (0.0f, side * 8.0f)));
            };

            if (d.head == Head::slotted)
            {
                // Two slots with rollers; the buttons stick out sideways.
                for (int side = -1; side <= 1; side += 2)
                {
                    // The slots sit either side of the centre line at 0.45 of the base half width
                    // and cover 18 to 84 percent of the head's length; the rollers are spaced
                    // evenly along them and serve as the posts.
                    const auto slot = juce::Rectangle<float> (start + length * 0.18f, (float) side * baseHalf * 0.45f - 6.0f, length * 0.66f, 12.0f);
                    g.setColour (juce::Colour (0xff0c0806));
                    g.fillRoundedRectangle (slot, 6.0f);

                    for (int i = 0; i < perSide; ++i)
                    {
                        const auto x = slot.getX() + slot.getWidth() * ((float) i + 0.5f) / (float) perSide;
                        g.setColour (juce::Colour (0xfff0e8d8));
                        g.fillRect (juce::Rectangle<float> (6.0f, 12.0f).withCentre ({ x, slot.getCentreY() }));
                        tunerButton ({ x, (float) side * topHalf }, (float) side);
                        posts.push_back ({ x, slot.getCentreY() });
                    }
                }
            }
            else
            {
                for (int side = -1; side <= 1; side += 2)
                {
                    for (int i = 0; i < perSide; ++i)
                    {
                        // Posts spread over 22 to 88 percent of the head's length, 11 mm in from
                        // its widest edge.
                        const auto x = start + length * (0.22f + 0.66f * ((float) i + 0.5f) / (float) perSide);
                        const auto y = (float) side * (topHalf - 11.0f);
                        tunerButton ({ x, (float) side * topHalf }, (float) side);
                        g.setColour (hw);
                        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ x, y }));
                        g.setColour (juce::Colour (0x90000000));
                        g.drawEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre ({ x, y }), 1.0f);
                        // Posts are pushed side -1 first, each side by increasing x; strings()
                        // re-sorts them.
                        posts.push_back ({ x, y });
                    }
                }
            }

            return posts;
        }

        void strings (juce::Graphics& g, const Design& d, const Stations& s, const std::vector<juce::Point<float>>& posts)
        {
            // Strings meet the nut across its width minus 7 mm and spread at the bridge to its
            // width plus 12, or plus 16 with more than six strings.
            const auto atNut = stringOffsets (d, d.nutWidth - 7.0f);
            const auto atBridge = stringOffsets (d, d.nutWidth + (d.strings > 6 ? 16.0f : 12.0f));
            // Tailpiece strings start 64 mm from the butt, inside the tailpiece; the others start
            // 12 mm behind the saddle, or 14 for the classical-style bridge.
            const auto anchor = d.tailpiece ? 64.0f : s.saddle - (d.head == Head::slotted && d.hole == Hole::mosaic ? 14.0f : 12.0f);

            // Strings sorted from one edge of the neck to the other; posts likewise.
            auto sortedPosts = posts;
            // Negative-y posts come first, farthest from the nut first, then positive-y posts,
            // nearest the nut first. Matched with offsets running from negative to positive y, the
            // outer strings reach the far posts and the inner ones the near posts: on a
            // six-string, strings 0 to 2 go to the negative side far to near, and 3 to 5 to the
            // positive side near to far.
            std::sort (sortedPosts.begin(), sortedPosts.end(),
                       [] (auto a, auto b) { return (a.y < 0.0f) != (b.y < 0.0f) ? a.y < b.y : (a.y < 0.0f ? a.x > b.x : a.x < b.x); });

            for (size_t i = 0; i < atNut.size(); ++i)
            {
                // Thickness falls linearly from 2.2 for the first string to 0.9 for the last; the
                // jmax keeps the divisor at least 1 when there is a single string.
                const auto thickness = 0.9f + 1.3f * (float) (atNut.size() - 1 - i) / (float) juce::jmax<size_t> (1, atNut.size() - 1);
                juce::Path p;
                // With a tailpiece the start is drawn in to 0.85 of the bridge offset, and the
                // line then runs over the floating bridge.
                p.startNewSubPath (anchor, atBridge[i] * (d.tailpiece ? 0.85f : 1.0f));

                if (d.tailpiece)
                    p.lineTo (s.saddle, atBridge[i]);

                p.lineTo (s.nut, atNut[i]);

                // A string without a matching post ends at the nut.
                if (i < sortedPosts.size())
                    p.lineTo (sortedPosts[i]);

                g.setColour (juce::Colour (0x50000000));
                // First a shadow 1 mm thicker, shifted by 0.6 and 1.2 mm, under the string.
                g.strokePath (p, juce::PathStrokeType (thickness + 1.0f), juce::AffineTransform::translation (0.6f, 1.2f));
                // On classical-style designs the first three strings get their own colour.
                g.setColour (d.head == Head::slotted && d.hole == Hole::mosaic && i < 3 ? juce::Colour (0xfff1ece0) : juce::Colour (0xffe4e6ea));
                g.strokePath (p, juce::PathStrokeType (thickness));
            }
        }

        // Copies the first design and picks its finish from the name's hash; the cast to unsigned
        // keeps the index within 0 to 4 even for negative hashes.
        Design fallbackFor (const juce::String& name)
        {
            auto d = designs[0];
            d.name = "";
            const Finish finishes[] = { Finish::spruce, Finish::cedar, Finish::sunburst, Finish::mahogany, Finish::black };
            d.finish = finishes[(unsigned) name.hashCode() % 5];
            return d;
        }

        // Compares the name exactly against each row and returns the first match, pointing into
        // the static table.
        const Design* findDesign (const juce::String& name)
        {
            for (const auto& d : designs)
                if (name == d.name)
                    return &d;

            return nullptr;
        }
    }

    bool hasOwnDesign (const juce::String& name)
    {
        return findDesign (name) != nullptr;
    }

    Canvas guitar (const juce::String& name)
    {
        const auto* found = findDesign (name);
        const auto d = found != nullptr ? *found : fallbackFor (name);
        const auto st = stations (d);

        Canvas c (width, height);
        auto& g = c.g();

        // The butt is at x = 0, so the head end is the whole length: a Dreadnought's 1042.7 mm
        // becomes about 568 pixels.
        const auto totalLength = st.headEnd;
        const auto left = ((float) width - totalLength * pixelsPerMm) * 0.5f;
        // Scaling and then translating maps millimetres to pixels, centres the instrument's length
        // horizontally and puts the centre line at half height; this composes with the canvas's
        // own scale.
        g.addTransform (juce::AffineTransform::scale (pixelsPerMm).translated (left, (float) height * 0.5f));

        // neckHalf, half the nut width plus 6 mm, is the edge the cutaway narrows to.
        const auto body = bodyOutline (d, d.nutWidth * 0.5f + 6.0f);
        juce::DropShadow (juce::Colour (0x90000000), 10, { 0, 8 }).drawForPath (g, body);

        // The order matters: the pickguard goes before the sound hole so that the rosette and
        // opening cover its inner edge, the neck goes over the body, and the strings go over
        // everything else.
        top (g, d, body);
        pickguardAndPlates (g, d, st);
        soundHole (g, d, st);
        bridge (g, d, st);
        neck (g, d, st);
        const auto posts = head (g, d, st);
        strings (g, d, st, posts);
        return c;
    }
}
