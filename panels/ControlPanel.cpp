#include "ControlPanel.h"

ControlPanel::ControlPanel (ValueCallback value, ActionCallback action, void* context)
    : valueCallback (value), actionCallback (action), callbackContext (context)
{
}

void ControlPanel::setDeviceType (DeviceType type)
{
    if (DeviceTypes::isAc (type))
        modeControlsVisible = true;
    else if (DeviceTypes::isIr (type))
        modeControlsVisible = false;
}

void ControlPanel::setMode (int mode)
{
    agtSelected = mode == acousticMode;
    egtSelected = mode == electricMode;
}

void ControlPanel::setPresetValues (int newVolume, int eqSwitch)
{
    volume = newVolume;
    eqOn = eqSwitch == 1;
}
