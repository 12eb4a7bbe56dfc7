#pragma once

#include "Canvas.h"

// The pictures of the editor's controls.
namespace ControlArt
{
    enum class ButtonState { normal, hovering, click };

    // Side of one square frame of the knob strip; the EQ knobs show it 1:1.
    constexpr int knobFrameSize = 90;
    // Frames 0 to 100: frame i shows the value at proportion i / 100.
    constexpr int knobFrames = 101;

    Canvas knobStrip();
    Canvas switchPicture (bool on);

    // The Save / Import / Export buttons (80 x 45).
    Canvas fileButton (const juce::String& label, bool chinese, ButtonState state);
    // The two guitar-mode buttons (93 x 32); "click" is also the selected look.
    Canvas modeButton (const juce::String& label, bool chinese, ButtonState state);

    Canvas settingsIcon();
}
