#include "TapSelectPanel.h"

namespace
{
    int functionOrNone (int function, int count) noexcept
    {
        return function >= 0 && function < count ? function : -1;
    }
}

TapSelectPanel::TapSelectPanel (ActionCallback action, void* context)
    : actionCallback (action), callbackContext (context)
{
    firmwareLabel.setBounds (245, 50, 200, 20);
    addAndMakeVisible (firmwareLabel);

    tapLabel.setText (TRANS ("Tap"), juce::dontSendNotification);
    tapLabel.setBounds (665, 40, 50, 20);
    addAndMakeVisible (tapLabel);

    holdLabel.setText (TRANS ("Hold"), juce::dontSendNotification);
    holdLabel.setBounds (665, 59, 50, 20);
    addAndMakeVisible (holdLabel);
}

void TapSelectPanel::setDeviceType (DeviceType type, int hold, int tap)
{
    deviceType = type;

    if (! DeviceTypes::isPedal (type))
        return;

    acPairShown = DeviceTypes::isAc (type);
    const auto count = acPairShown ? acFunctionCount : irFunctionCount;
    holdFunction = functionOrNone (hold, count);
    tapFunction = functionOrNone (tap, count);
}

void TapSelectPanel::setFirmwareVersion (const juce::String& version)
{
    firmwareLabel.setText (TRANS ("Firmware Version: V") + version, juce::dontSendNotification);
}
