#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary slider drawn as one frame of a film strip: "Image/<imageName>.png"
// of the program folder holds square frames of the picture's width, stacked
// from the top (frame 0) downward, 101 of them for the proportions 0 to 1 of
// the knob's range in steps of 1/100.
//
// The face is drawn into a square of drawSize pixels at (10, 0), drawSize
// being the knob's smaller side less 25. Everything else is juce::Slider's own:
// the panels set the range, the style (Rotary, no text box) and the listeners,
// and dragging and the mouse wheel change the value as the slider does.
class Knob : public juce::Slider
{
public:
    Knob();

    // The frame that shows a proportion p (0 ... 1) of the range: 100 p in
    // single precision, truncated; 0 to 100.
    static int frameFor (double proportion) noexcept;

    // The frame that the knob shows for its current value.
    int getFrameIndex();
    int getDrawSize() const noexcept        { return drawSize; }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr const char* imageName = "knob";
    static constexpr int frameCount = 100;
    static constexpr int faceX = 10;

private:
    // The strip is fetched from the image cache on the first paint and kept,
    // so that it is decoded once and not again after the cache lets it go.
    juce::Image strip;
    int drawSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
