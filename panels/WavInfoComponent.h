#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The IR pedal's information panel: the name, waveform, sample rate and bit
// depth of the IR that the current preset plays.
//
// A skeleton: it keeps which file it was asked to show and draws nothing; the
// waveform and the labels come with the panels work.
class WavInfoComponent : public juce::Component
{
public:
    WavInfoComponent();

    // The IR at `path`, announced as `prefix` + " " + `number` + ": " + its name.
    void loadFile (int number, const juce::String& path, const juce::String& prefix);

    // Shows nothing.
    void clear();

    juce::String getTitle() const       { return title; }
    juce::String getFilePath() const    { return filePath; }

private:
    juce::String title, filePath;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WavInfoComponent)
};
