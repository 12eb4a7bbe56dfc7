#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The AC pedal's preset panel: the number and slot name of the current preset
// and the guitar picture of that name.
//
// A skeleton: it keeps the title and the name and draws nothing; the title
// label and the picture come with the panels work.
class GuitarImgComponent : public juce::Component
{
public:
    GuitarImgComponent();

    // Preset `presetIndex` (0-based) with the slot name of `slot`; a slot
    // outside the slot names gives an empty name.
    void showPreset (int presetIndex, int slot);

    juce::String getTitle() const       { return title; }
    juce::String getSlotName() const    { return slotName; }

private:
    juce::String title, slotName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuitarImgComponent)
};
