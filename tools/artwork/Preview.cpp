// Mock-ups of the editor window: the generated pictures placed where the
// editor places them, with sample texts in the interface's font sizes. They
// are for looking at the whole while changing the artwork; the build does not
// make them.

#include "ArtworkGenerator.h"
#include "ArtTypefaces.h"
#include "Canvas.h"
#include "ControlArt.h"
#include "EditorLayout.h"

namespace
{
    // Paints one editor mock-up onto a 1000 x 700 canvas, reading every picture from the image
    // folder. draw paints the background first and then each panel over it, so later steps cover
    // earlier ones.
    class Mockup
    {
    public:
        Mockup (const juce::File& images, bool ac, bool chinese)
            : images (images), ac (ac), chinese (chinese), canvas (1000, 700) {}

        // In the EQ row each knob gets a proportion of its range. For example, Low Freq 120 in
        // 50..500 gives 70 / 450 ≈ 0.156. Gains run from -3 upward in steps of 3 and map onto
        // -12..+12, so band 0 gives (−3 + 12) / 24 = 0.375 and band 3 gives 18 / 24 = 0.75.
        Canvas& draw()
        {
            image ("kavo_" + juce::String (ac ? "ac" : "ir") + "_background.png", EditorLayout::window);
            topBar();
            sidePanel();
            infoPanel();
            presetPanel();

            const char* titles[][2] = { { "Low Freq", "Low Gain" }, { "Mid Freq", "Mid Gain" }, { "High Freq", "High Gain" }, { "Pres Freq", "Pres Gain" } };
            const char* zh[][2] = { { u8"低频频点", u8"低频增益" }, { u8"中频频点", u8"中频增益" }, { u8"高频频点", u8"高频增益" }, { u8"临场度频点", u8"临场度增益" } };
            const int freqs[] = { 120, 800, 3000, 8000 };
            const int ranges[][2] = { { 50, 500 }, { 500, 1000 }, { 1000, 5000 }, { 5000, 16000 } };

            for (int b = 0; b < 4; ++b)
            {
                const auto o = EditorLayout::eqBands[b].getPosition();
                const auto freqTitle = chinese ? juce::String::fromUTF8 (zh[b][0]) : juce::String (titles[b][0]);
                const auto gainTitle = chinese ? juce::String::fromUTF8 (zh[b][1]) : juce::String (titles[b][1]);
                label (freqTitle, juce::Rectangle<float> (42, 10, 70, 20) + o);
                label (gainTitle, juce::Rectangle<float> (215, 10, 70, 20) + o);
                knob ({ 20, 40, 115, 120 }, o, (float) (freqs[b] - ranges[b][0]) / (float) (ranges[b][1] - ranges[b][0]));
                knob ({ 190, 40, 115, 120 }, o, (float) (b * 3 - 3 + 12) / 24.0f);
                label ("Hz", juce::Rectangle<float> (100, 130, 40, 40) + o);
                label (juce::String (freqs[b]), juce::Rectangle<float> (55, 140, 45, 20) + o, juce::Justification::centred);
                label (juce::String (b * 3 - 3), juce::Rectangle<float> (230, 140, 30, 20) + o, juce::Justification::centred);
                label ("dB", juce::Rectangle<float> (255, 130, 40, 40) + o);
            }

            return canvas;
        }

    private:
        // The file is loaded again on each call, and by default it is stretched to fill the area.
        void image (const juce::String& name, juce::Rectangle<float> area,
                    juce::RectanglePlacement placement = juce::RectanglePlacement::stretchToFit)
        {
            const auto picture = juce::ImageFileFormat::loadFrom (images.getChildFile (name));
            canvas.g().drawImage (picture, area, placement);
        }

        // As a label of the look-and-feel draws: 19 high, 5 pixels in, white.
        void label (const juce::String& text, juce::Rectangle<float> area,
                    juce::Justification j = juce::Justification::centredLeft, float height = 19.0f)
        {
            canvas.text (text, area.reduced (5.0f, 1.0f), j, height, false, juce::Colours::white);
        }

        // knob.png is read as a vertical strip of square frames, each w by w. The frame is chosen
        // as 100 × proportion, so 0.6 picks frame 60, whose top is at 60 × w. The drawn square is
        // the smaller side less 25: for 115 × 120 it is 90, placed 10 pixels in from the left.
        void knob (juce::Rectangle<float> bounds, juce::Point<float> origin, float proportion)
        {
            const auto strip = juce::ImageFileFormat::loadFrom (images.getChildFile ("knob.png"));
            const auto w = strip.getWidth();
            const auto frame = (int) (100.0f * proportion);
            const auto size = juce::jmin (bounds.getWidth(), bounds.getHeight()) - 25.0f;
            canvas.g().drawImage (strip, (int) (origin.x + bounds.getX() + 10.0f), (int) (origin.y + bounds.getY()), (int) size, (int) size,
                                  0, frame * w, w, w);
        }

        // Sets out the firmware label in a larger 25-pixel text, the Tap/Hold captions, two combo
        // boxes and the settings icon at fixed window positions.
        void topBar()
        {
            label (chinese ? juce::String::fromUTF8 (u8"固件版本：V1.2") : juce::String ("Firmware Version: V1.2"),
                   EditorLayout::firmwareLabel, juce::Justification::centredLeft, 25.0f);
            // "Tap" and "Hold" have no Chinese text in the language file.
            label ("Tap", { 665, 40, 50, 20 });
            label ("Hold", { 665, 59, 50, 20 });
            combo (chinese ? juce::String::fromUTF8 (u8"旁通") : juce::String ("Bypass"), { 707, 40, 100, 20 });
            combo (chinese ? juce::String::fromUTF8 (u8"静音") : juce::String ("Mute"), { 707, 60, 100, 20 });
            image ("Setting_Normal.png", { 810, 40, 30, 40 }, juce::RectanglePlacement::centred);
        }

        // The outline is drawn half a pixel inside the filled area, so the one-pixel stroke lands
        // on whole pixels.
        void combo (const juce::String& text, juce::Rectangle<float> area)
        {
            canvas.g().setColour (juce::Colour (0xff3c3c3d));
            canvas.g().fillRoundedRectangle (area, 3.0f);
            canvas.g().setColour (juce::Colour (0xff5c5c5e));
            canvas.g().drawRoundedRectangle (area.reduced (0.5f), 3.0f, 1.0f);
            canvas.text (text, area.reduced (5.0f, 0.0f), juce::Justification::centredLeft, 17.0f, false, juce::Colours::white);
        }

        // A 30-pixel header strip is darkened, and its first 105 pixels are then repainted in the
        // list grey so that tab reads as the selected one. The IR mock-up adds a second tab beside
        // it, at 105..210, in dimmer grey text.
        void sidePanel()
        {
            const auto area = EditorLayout::sidePanel;
            auto& g = canvas.g();
            g.setColour (juce::Colour (0xff36353b));
            g.fillRect (area);
            g.setColour (juce::Colour (0xff2a2a2e));
            g.fillRect (area.withHeight (30.0f));
            g.setColour (juce::Colour (0xff36353b));
            g.fillRect (area.withHeight (30.0f).withWidth (105.0f));
            canvas.text (chinese ? juce::String::fromUTF8 (u8"预设") : juce::String ("PRESET"), area.withHeight (30.0f).withWidth (105.0f),
                         juce::Justification::centred, 15.0f, false, juce::Colours::white);

            if (! ac)
                canvas.text (chinese ? juce::String::fromUTF8 (u8"IR文件") : juce::String ("IR FILES"),
                             area.withHeight (30.0f).withWidth (105.0f).translated (105.0f, 0.0f),
                             juce::Justification::centred, 15.0f, false, juce::Colour (0xffb0b0b0));

            image ("Setting_Normal.png", { area.getX() + 215.0f, area.getY(), 25.0f, 29.0f }, juce::RectanglePlacement::centred);

            const char* names[] = { "BRIT 60A 4x12", "US 2x12 OPEN", "[EMPTY]", "BRIT 60A 4x12", "JAZZ 1x15", "GREEN 4x12" };

            // Draws 22 rows, each 22 high, starting 38 below the panel top. Row 1 gets the
            // selection colour, and the other odd rows get a stripe 3% towards white. AC numbers
            // its rows from 1 and names them "Preset n"; IR numbers from 0 and repeats the six
            // sample names by row % 6.
            for (int row = 0; row < 22; ++row)
            {
                const auto r = juce::Rectangle<float> (area.getX() + 8.0f, area.getY() + 38.0f + 22.0f * (float) row, area.getWidth() - 16.0f, 22.0f);

                if (row == 1)
                {
                    g.setColour (juce::Colour (0xff6a6b70));
                    g.fillRect (r);
                }
                else if (row % 2 == 1)
                {
                    g.setColour (juce::Colour (0xff36353b).interpolatedWith (juce::Colours::white, 0.03f));
                    g.fillRect (r);
                }

                canvas.text (juce::String (ac ? row + 1 : row), r.withWidth (50.0f), juce::Justification::centred, 19.0f, false, juce::Colours::white);
                canvas.text (ac ? juce::String ("Preset ") + juce::String (row + 1) : juce::String (names[row % 6]),
                             r.withTrimmedLeft (50.0f), juce::Justification::centred, 19.0f, false, juce::Colours::white);
            }
        }

        // AC shows a title and the guitar picture, then returns early; only IR draws the waveform
        // and sample-rate line.
        void infoPanel()
        {
            const auto o = EditorLayout::infoPanel.getPosition();
            const auto prefix = chinese ? juce::String::fromUTF8 (u8"预设") : juce::String ("Preset");

            if (ac)
            {
                label (prefix + " 1: Dreadnought", juce::Rectangle<float> (20, 2, 300, 45) + o, juce::Justification::centredLeft, 24.0f);
                image ("Guitar/Dreadnought.png", EditorLayout::guitarPicture + o, juce::RectanglePlacement::centred);
                return;
            }

            label ("IR 1: BRIT 60A 4x12", juce::Rectangle<float> (20, 5, 300, 45) + o, juce::Justification::topLeft, 24.0f);

            const auto plot = EditorLayout::waveform + o;
            juce::Path wave;

            // Draws one bar per pixel column, centred on the plot's middle. Its half-height is an
            // envelope that falls from 48% of the plot height at the left to exp(−7) ≈ 0.1% of it
            // at the right edge, scaled by |sin(0.9 i)| to give spikes. The added 0.5 keeps each
            // bar at least one pixel tall.
            for (int i = 0; i < (int) plot.getWidth(); ++i)
            {
                const auto t = (float) i / plot.getWidth();
                const auto env = std::exp (-7.0f * t) * plot.getHeight() * 0.48f;
                const auto y = env * std::abs (std::sin ((float) i * 0.9f)) + 0.5f;
                wave.addRectangle (plot.getX() + (float) i, plot.getCentreY() - y, 1.0f, 2.0f * y);
            }

            canvas.g().setColour (juce::Colours::white);
            canvas.g().fillPath (wave);
            label ("48000Hz   24bit", juce::Rectangle<float> (20, 160, 100, 20) + o, juce::Justification::topLeft);
        }

        // The three buttons are shown in three different states (normal, hovering, click), so each
        // state's image can be checked side by side. The language prefix selects the English or
        // Chinese set.
        void presetPanel()
        {
            const auto o = EditorLayout::presetPanel.getPosition();
            const auto prefix = juce::String (chinese ? "cn_" : "en_");
            image (prefix + "ir_save_normal.png", juce::Rectangle<float> (50, 0, 80, 45) + o, juce::RectanglePlacement::centred);
            image (prefix + "ir_import_hovering.png", juce::Rectangle<float> (131, 0, 80, 45) + o, juce::RectanglePlacement::centred);
            image (prefix + "ir_export_click.png", juce::Rectangle<float> (212, 0, 80, 45) + o, juce::RectanglePlacement::centred);

            // The Chinese caption starts 10 pixels further left than the English one.
            label (chinese ? juce::String::fromUTF8 (u8"预设音量") : juce::String ("Preset Volume"),
                   juce::Rectangle<float> (chinese ? 25.0f : 35.0f, 45, 85, 20) + o);
            knob ({ 20, 70, 100, 100 }, o, 0.6f);
            label ("60", juce::Rectangle<float> (48, 145, 45, 20) + o, juce::Justification::centred);
            label (chinese ? juce::String::fromUTF8 (u8"均衡") : juce::String ("EQ"), juce::Rectangle<float> (150, 45, 70, 20) + o);
            image ("switch_on.png", juce::Rectangle<float> (155, 55, 20, 100) + o, juce::RectanglePlacement::xLeft);

            // Only the AC mock-up has the Mode selector.
            if (! ac)
                return;

            label (chinese ? juce::String::fromUTF8 (u8"模式") : juce::String ("Mode"), juce::Rectangle<float> (240, 45, 70, 20) + o);
            image (prefix + "ac_mode_egt_normal.png", juce::Rectangle<float> (220, 80, 93, 32) + o, juce::RectanglePlacement::centred);
            image (prefix + "ac_mode_agt_click.png", juce::Rectangle<float> (220, 120, 93, 32) + o, juce::RectanglePlacement::centred);
        }

        juce::File images;
        bool ac, chinese;
        Canvas canvas;
    };
}

// Writes preview_ac_en, preview_ac_cn, preview_ir_en and preview_ir_cn. They are drawn from the
// pictures already in imageFolder(), so writeAll must have run first, as main does.
void ArtworkGenerator::writePreviews (const juce::File& folder) const
{
    for (const bool ac : { true, false })
        for (const bool chinese : { false, true })
            Mockup (imageFolder(), ac, chinese).draw()
                .save (folder.getChildFile (juce::String ("preview_") + (ac ? "ac" : "ir") + (chinese ? "_cn" : "_en") + ".png"));
}
