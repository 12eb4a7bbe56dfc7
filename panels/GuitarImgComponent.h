#pragma once

#include "DefaultLableLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The AC pedal's preset panel (332 x 180): the number and slot name of the
// current preset ("Preset 3: Dreadnought", 24 high) and the guitar picture of
// that name, "Image/Guitar/<name>.png" of the program folder, fitted into
// 320 x 136 with its proportions kept.
class GuitarImgComponent : public juce::Component
{
public:
    GuitarImgComponent();
    ~GuitarImgComponent() override;

    // Preset `presetIndex` (0-based) with the slot name of `slot`; a slot
    // outside the slot names gives an empty name and no picture.
    void showPreset (int presetIndex, int slot);

    juce::String getTitle() const       { return titleLabel.getText(); }
    juce::String getSlotName() const    { return slotName; }
    juce::Image getPicture() const      { return picture.getImage(); }

    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr int titleFontHeight = 24;

private:
    DefaultLableLookAndFeel titleLookAndFeel { titleFontHeight };
    juce::Label titleLabel;
    juce::ImageComponent picture;
    juce::String slotName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GuitarImgComponent)
};
