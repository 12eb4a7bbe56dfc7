#pragma once

#include "PanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The panel of one EQ band (0 low, 1 mid, 2 high, 3 presence): a frequency
// knob and a gain knob, reported through the value callback.
//
// A skeleton: it keeps the band and the values put on it and draws nothing;
// the knobs, labels and editors come with the panels work.
class KnobContrlPanel : public juce::Component
{
public:
    KnobContrlPanel (ValueCallback callback, void* context, int band);

    // A preset's frequency and gain for this band.
    void setValues (int frequency, int gain);

    int getBand() const noexcept        { return band; }
    int getFrequency() const noexcept   { return frequency; }
    int getGain() const noexcept        { return gain; }

private:
    const int band;
    int frequency = 0;
    int gain = 0;

    ValueCallback valueCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobContrlPanel)
};
