#pragma once

#include "PanelCallbacks.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The panel of the current preset's global values: preset volume, EQ switch,
// the AC pedal's guitar mode (two buttons "AC_AGT_CTL" and "AC_EGT_CTL" that act
// as a radio pair) and the Save, Import and Export buttons.
//
// A skeleton: it keeps what the main component puts on it and draws nothing;
// the knob, the switch, the picture buttons and their reports come with the
// panels work.
class ControlPanel : public juce::Component
{
public:
    ControlPanel (ValueCallback valueCallback, ActionCallback actionCallback, void* context);

    // AC pedal (0, 1): the mode controls are shown; IR pedal (2, 3): hidden;
    // any other type keeps them as they are.
    void setDeviceType (DeviceType type);

    // The guitar mode of an AC preset: 0 lights "AC_AGT_CTL", 1 lights
    // "AC_EGT_CTL". The value comes from the pedal's files unchecked, so any
    // other value lights neither: the preset's mode is not one the editor knows.
    void setMode (int mode);

    // The preset's volume and EQ switch (on only for 1).
    void setPresetValues (int volume, int eqSwitch);

    bool areModeControlsVisible() const noexcept    { return modeControlsVisible; }
    bool isAgtSelected() const noexcept             { return agtSelected; }
    bool isEgtSelected() const noexcept             { return egtSelected; }
    int getVolume() const noexcept                  { return volume; }
    bool isEqOn() const noexcept                    { return eqOn; }

    static constexpr int acousticMode = 0;
    static constexpr int electricMode = 1;

private:
    bool modeControlsVisible = true;
    bool agtSelected = false;
    bool egtSelected = false;
    int volume = 0;
    bool eqOn = false;

    ValueCallback valueCallback;
    ActionCallback actionCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlPanel)
};
