#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An on/off switch: a toggle button drawn as one of two pictures of the
// program folder, "Image/switch_on.png" while its toggle state is on and
// "Image/switch_off.png" while it is off, fitted into the button's area with
// its proportions kept, against the left edge and centred vertically. It draws
// no tick box and no text. A click toggles the state and tells the listeners.
class Switcher : public juce::ToggleButton
{
public:
    Switcher();

    juce::String getOnImagePath() const     { return onImagePath; }
    juce::String getOffImagePath() const    { return offImagePath; }

    void resized() override;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    const juce::String onImagePath, offImagePath;
    // Fetched from the image cache when first drawn, then kept.
    juce::Image onImage, offImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Switcher)
};
