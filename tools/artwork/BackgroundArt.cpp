/*
 * Paints the 1000 by 700 editor window background for one of the two pedal models.
 * windowBackground layers the steps in a fixed order, and later steps paint over earlier ones:
 * base gradient and light, top bar, side-panel bezel, info panel, preset panel, then one frame per
 * EQ band. Positions come from EditorLayout. Inner rectangles such as the waveform, readouts and
 * volume value are shifted by their panel's position before drawing. acPedal chooses the guitar
 * pictogram and spotlight or the cabinet pictogram and waveform display, and decides whether the
 * preset panel gets a second divider.
 */
#include "BackgroundArt.h"
#include "ArtShapes.h"
#include "EditorLayout.h"
#include "Palette.h"

namespace BackgroundArt
{
    namespace
    {
        using namespace EditorLayout;

        void base (juce::Graphics& g)
        {
            // The gradient runs from y 100 to 700, the same span that the top bar's gradient from
            // 0 to 100 leaves off.
            g.setGradientFill (juce::ColourGradient::vertical (Palette::windowTop, 100.0f, Palette::windowBottom, 700.0f));
            g.fillRect (window);

            // A soft light over the work area.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0x0cffffff), 620.0f, 120.0f,
                                                     juce::Colours::transparentWhite, 620.0f, 620.0f, true));
            g.fillRect (window);
        }

        void topBarFrame (juce::Graphics& g, bool acPedal)
        {
            g.setGradientFill (juce::ColourGradient::vertical (Palette::barTop, 0.0f, Palette::barBottom, 100.0f));
            g.fillRect (topBar);

            g.setColour (juce::Colour (0xff0b0b0d));
            // A dark line on row 99 closes the bar at the bottom, and a faint light line on row 0
            // lights its top.
            g.fillRect (0.0f, 99.0f, 1000.0f, 1.0f);
            g.setColour (juce::Colour (0x10ffffff));
            g.fillRect (0.0f, 0.0f, 1000.0f, 1.0f);

            // A thin amber line under the bar, brightest in the middle.
            auto grad = juce::ColourGradient (Palette::accent.withAlpha (0.0f), 0.0f, 98.0f,
                                              Palette::accent.withAlpha (0.0f), 1000.0f, 98.0f, false);
            grad.addColour (0.5, Palette::accent.withAlpha (0.55f));
            g.setGradientFill (grad);
            g.fillRect (0.0f, 98.0f, 1000.0f, 1.0f);

            ArtShapes::emblem (g, { 33.0f, 27.0f, 46.0f, 46.0f });

            // The pedal model, as a pictogram beside the emblem.
            const juce::Rectangle<float> model (98.0f, 34.0f, 110.0f, 32.0f);
            const auto ink = juce::Colour (0xff8d8d96);

            if (acPedal)
                ArtShapes::guitarPictogram (g, model.withTrimmedTop (3.0f).withTrimmedBottom (3.0f), ink);
            else
                ArtShapes::cabinetPictogram (g, model.withWidth (40.0f), ink);

            // The vertical divider at x 230.5 separates the emblem and pictogram from the rest of
            // the bar.
            ArtShapes::divider (g, { 230.5f, 30.0f }, { 230.5f, 70.0f });

            ArtShapes::well (g, footswitchArea, 7.0f);
        }

        void infoPanelFrame (juce::Graphics& g, bool acPedal)
        {
            ArtShapes::panel (g, infoPanel);

            const auto origin = infoPanel.getPosition();

            if (acPedal)
            {
                // A spotlight on the guitar: a radial glow squashed to the picture's shape.
                const auto stage = guitarPicture + origin;
                // guitarPicture is relative to the info panel, so it is shifted by the panel's
                // origin. The glow's centre sits 4 pixels below the picture's centre.
                const auto centre = stage.getCentre().translated (0.0f, 4.0f);
                const juce::ColourGradient glow (juce::Colour (0x22ffe0b0), centre,
                                                 juce::Colour (0x00ffe0b0), centre.translated (175.0f, 0.0f), true);
                g.saveState();
                // The clip, one pixel inside the panel, keeps the glow off the border.
                // reduceClipRegion takes whole pixels, hence toNearestInt. restoreState removes
                // the clip again.
                g.reduceClipRegion (infoPanel.reduced (1.0f).toNearestInt());
                juce::FillType fill (glow);
                // Scaling y by 0.5 about the centre flattens the glow's 175-pixel circle into an
                // ellipse 175 wide and 87.5 tall on each side of the centre.
                fill.transform = juce::AffineTransform::scale (1.0f, 0.5f, centre.x, centre.y);
                g.setFillType (fill);
                g.fillRect (infoPanel);
                g.restoreState();
                // The AC panel ends here, so it never gets the waveform display.
                return;
            }

            // The IR's waveform is drawn into a display with a faint grid.
            const auto display = (waveform + origin).expanded (8.0f, 7.0f);
            ArtShapes::well (g, display, 5.0f);

            const auto plot = waveform + origin;
            g.setColour (Palette::grid);

            // Only inner grid lines are drawn, 7 vertical at eighths and 3 horizontal at quarters,
            // so the well's border forms the edges. The darker line drawn after them lies over the
            // middle quarter line.
            for (int i = 1; i < 8; ++i)
                g.fillRect (plot.getX() + plot.getWidth() * (float) i / 8.0f, plot.getY(), 1.0f, plot.getHeight());

            for (int i = 1; i < 4; ++i)
                g.fillRect (plot.getX(), plot.getY() + plot.getHeight() * (float) i / 4.0f, plot.getWidth(), 1.0f);

            g.setColour (juce::Colour (0xff2a2a31));
            g.fillRect (plot.getX(), plot.getCentreY(), plot.getWidth(), 1.0f);
        }

        void presetPanelFrame (juce::Graphics& g, bool acPedal)
        {
            ArtShapes::panel (g, presetPanel);
            // The header is presetButtonsHeight + 1 tall, so its divider lies one pixel below the
            // buttons row.
            ArtShapes::panelHeader (g, presetPanel, presetButtonsHeight + 1.0f);

            const auto x = presetPanel.getX();
            const auto y = presetPanel.getY();
            // The vertical dividers run from 70 to 162 below the panel top. The half pixel centres
            // each line on a pixel column.
            ArtShapes::divider (g, { x + volumeSectionEnd + 0.5f, y + 70.0f }, { x + volumeSectionEnd + 0.5f, y + 162.0f });

            if (acPedal)
                ArtShapes::divider (g, { x + modeSectionStart + 0.5f, y + 70.0f }, { x + modeSectionStart + 0.5f, y + 162.0f });

            // The volume readout's well is 2 pixels wider on each side and 1 pixel taller than the
            // value itself.
            ArtShapes::well (g, (volumeValue + presetPanel.getPosition()).expanded (2.0f, 1.0f), 4.0f);
        }

        void eqBandFrame (juce::Graphics& g, juce::Rectangle<float> band)
        {
            ArtShapes::panel (g, band);
            ArtShapes::panelHeader (g, band, bandHeaderHeight);

            const auto middle = band.getX() + band.getWidth() * 0.5f;
            // A centre divider splits the band below its header, 10 pixels clear of the header and
            // of the bottom.
            ArtShapes::divider (g, { middle + 0.5f, band.getY() + bandHeaderHeight + 10.0f },
                                   { middle + 0.5f, band.getBottom() - 10.0f });

            ArtShapes::well (g, freqReadout + band.getPosition(), 4.0f);
            ArtShapes::well (g, gainReadout + band.getPosition(), 4.0f);
        }

        void sidePanelFrame (juce::Graphics& g)
        {
            // The browser paints itself; the background gives it a bezel.
            const auto bezel = sidePanel.expanded (5.0f);
            // The bezel is a panel 5 pixels larger on each side than the browser. A near-black
            // rounded rectangle 1 pixel larger than the browser then darkens the area it paints
            // into.
            ArtShapes::panel (g, bezel, 9.0f);
            g.setColour (juce::Colour (0xff0d0d0f));
            g.fillRoundedRectangle (sidePanel.expanded (1.0f), 3.0f);
        }
    }

    Canvas windowBackground (bool acPedal)
    {
        Canvas c (1000, 700);
        auto& g = c.g();

        base (g);
        topBarFrame (g, acPedal);
        sidePanelFrame (g);
        infoPanelFrame (g, acPedal);
        presetPanelFrame (g, acPedal);

        // Each band rectangle is absolute. eqBandFrame shifts the band's readouts by its position.
        for (const auto& band : eqBands)
            eqBandFrame (g, band);

        return c;
    }
}
