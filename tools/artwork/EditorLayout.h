#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the editor window places its panels (window coordinates, 1000 x 700),
// and where the panels place the parts that the background frames. The
// background must line up with these, so they are written down once here.
namespace EditorLayout
{
    inline const juce::Rectangle<float> window      { 0.0f, 0.0f, 1000.0f, 700.0f };
    inline const juce::Rectangle<float> topBar      { 0.0f, 0.0f, 1000.0f, 100.0f };
    inline const juce::Rectangle<float> sidePanel   { 33.0f, 112.0f, 248.0f, 553.0f };
    inline const juce::Rectangle<float> infoPanel   { 290.0f, 110.0f, 332.0f, 180.0f };   // guitar picture / IR waveform
    inline const juce::Rectangle<float> presetPanel { 635.0f, 110.0f, 332.0f, 175.0f };
    inline const juce::Rectangle<float> eqBands[] = {
        { 290.0f, 302.0f, 332.0f, 175.0f },
        { 635.0f, 302.0f, 332.0f, 175.0f },
        { 290.0f, 490.0f, 332.0f, 175.0f },
        { 635.0f, 490.0f, 332.0f, 175.0f },
    };

    // Inside the top bar.
    inline const juce::Rectangle<float> firmwareLabel  { 245.0f, 50.0f, 200.0f, 20.0f };
    inline const juce::Rectangle<float> footswitchArea { 655.0f, 33.0f, 193.0f, 54.0f };  // labels, boxes, settings button

    // Inside the information panel.
    inline const juce::Rectangle<float> waveform     { 32.0f, 71.0f, 255.0f, 82.0f };
    inline const juce::Rectangle<float> guitarPicture { 0.0f, 35.0f, 320.0f, 136.0f };

    // Inside the preset panel.
    inline constexpr float presetButtonsHeight = 45.0f;
    inline const juce::Rectangle<float> volumeValue { 48.0f, 145.0f, 45.0f, 20.0f };
    inline constexpr float volumeSectionEnd = 137.0f;   // between the volume knob and the EQ switch
    inline constexpr float modeSectionStart = 210.0f;   // between the EQ switch and the mode buttons (AC pedal)

    // Inside an EQ band panel.
    inline constexpr float bandHeaderHeight = 36.0f;
    inline const juce::Rectangle<float> freqReadout { 50.0f, 139.0f, 78.0f, 22.0f };   // value and "Hz"
    inline const juce::Rectangle<float> gainReadout { 223.0f, 139.0f, 62.0f, 22.0f };  // value and "dB"
}
