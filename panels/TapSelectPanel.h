#pragma once

#include "PanelCallbacks.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The bar across the top of the editor: the footswitch's tap and hold
// functions, the pedal's firmware version and the settings menu.
//
// A skeleton: the firmware, "Tap" and "Hold" labels and the state the main
// component sets; the drop-downs, the footswitch rule and the settings menu
// come with the panels work.
class TapSelectPanel : public juce::Component
{
public:
    TapSelectPanel (ActionCallback actionCallback, void* context);

    // Shows the pair of drop-downs of the pedal (AC 0, 1 or IR 2, 3) and selects
    // the two functions; a function the pair does not offer selects nothing (-1).
    // Any other type only records the type.
    void setDeviceType (DeviceType type, int holdFunction, int tapFunction);

    // The firmware label becomes "Firmware Version: V" (translated) + `version`.
    void setFirmwareVersion (const juce::String& version);

    DeviceType getDeviceType() const noexcept       { return deviceType; }
    bool isAcPairShown() const noexcept             { return acPairShown; }
    int getTapFunction() const noexcept             { return tapFunction; }
    int getHoldFunction() const noexcept            { return holdFunction; }
    juce::String getFirmwareText() const            { return firmwareLabel.getText(); }

    // Footswitch functions: bypass, mute, preset up, preset down, and mode (AC pedal only).
    static constexpr int irFunctionCount = 4;
    static constexpr int acFunctionCount = 5;

private:
    juce::Label tapLabel, holdLabel, firmwareLabel;

    DeviceType deviceType = DeviceTypes::Disconnected;
    bool acPairShown = false;
    int tapFunction = 0;
    int holdFunction = 1;

    ActionCallback actionCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapSelectPanel)
};
