#pragma once

#include "Canvas.h"

// The start screen: its backgrounds (built into the program) and the pedal
// logos that it lays over the connected background.
namespace StartArt
{
    // Drawn in the 1000 x 700 window layout, `scale` device pixels per unit.
    Canvas background (bool chinese, bool connected, float scale);

    // A logo with the model's name, shown scaled into 200 x 40.
    Canvas logo (const juce::String& model);

    // Where the start screen lays the logo and the firmware label over the
    // connected background (window coordinates).
    inline const juce::Rectangle<float> logoArea { 250.0f, 270.0f, 200.0f, 40.0f };
    inline const juce::Rectangle<float> firmwareArea { 285.0f, 310.0f, 200.0f, 40.0f };

    // The word mark "KAVO EDITOR" with the emblem, left-aligned at `origin`, `height` high.
    void wordmark (Canvas& c, juce::Point<float> origin, float height);
}
