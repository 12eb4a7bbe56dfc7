#pragma once

#include "DefaultLableLookAndFeel.h"
#include "PanelCallbacks.h"
#include "PictureButton.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The bar across the top of the editor (1000 x 100): the footswitch's tap and
// hold functions, the pedal's firmware version and the settings button with
// the program's settings menu. It paints nothing itself.
//
// There are two pairs of tap and hold drop-downs: the IR pedal's (bypass,
// mute, preset up, preset down) and the AC pedal's (the same and mode); only
// the pair of the connected pedal shows (the IR pair until the first
// setDeviceType). Tap and hold never take the same function: such a choice is
// set back to the previous one, which is then reported once more.
//
// Reports, through the action callback: the id of each accepted footswitch
// function ("ID_TAP_MUTE", "ID_HOLD_BYPASS", ...) and of each settings-menu
// choice ("ID_SET_ENG", ... "ID_FACTORY_RESET"). Selections made by the
// program come back a moment later like a user's; a dismissed menu reports
// nothing.
class TapSelectPanel : public juce::Component,
                       public juce::Button::Listener
{
public:
    TapSelectPanel (ActionCallback actionCallback, void* context);
    ~TapSelectPanel() override;

    // Shows the pair of drop-downs of the pedal (AC 0, 1 or IR 2, 3) and selects
    // the two functions, with a later report; a function the pair does not offer
    // selects nothing. Any other type only records the type.
    void setDeviceType (DeviceType type, int holdFunction, int tapFunction);

    // The firmware label becomes "Firmware Version: V" (translated) + `version`.
    void setFirmwareVersion (const juce::String& version);

    // The footswitch rule, for a function text chosen in a tap (role 0) or hold
    // (role 1) drop-down; the drop-downs' change handlers call it.
    void functionChosen (int role, const juce::String& text);

    DeviceType getDeviceType() const noexcept       { return deviceType; }
    bool isAcPairShown() const noexcept             { return acTapBox.isVisible(); }
    // The function selected in the shown pair's drop-down; -1 when none is.
    int getTapFunction() const noexcept;
    int getHoldFunction() const noexcept;
    juce::String getFirmwareText() const            { return firmwareLabel.getText(); }
    juce::String getLastTapText() const             { return lastTapText; }
    juce::String getLastHoldText() const            { return lastHoldText; }

    // The controls, for tests that drive them as a user does.
    juce::ComboBox& getTapBox (bool acPair) noexcept    { return acPair ? acTapBox : irTapBox; }
    juce::ComboBox& getHoldBox (bool acPair) noexcept   { return acPair ? acHoldBox : irHoldBox; }
    PictureButton& getConfigButton() noexcept           { return configButton; }
    juce::Label& getFirmwareLabel() noexcept            { return firmwareLabel; }
    const juce::PopupMenu& getSettingsMenu() const noexcept { return settingsMenu; }

    // Footswitch functions: bypass, mute, preset up, preset down, and mode (AC pedal only).
    static constexpr int irFunctionCount = 4;
    static constexpr int acFunctionCount = 5;

    enum Role { tapRole = 0, holdRole = 1 };

    // The settings menu's item ids and the component ids they report; 0 for none.
    static const char* componentIdForMenuItem (int itemId) noexcept;

    void buttonClicked (juce::Button*) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    // A drop-down whose text keeps inside the box: some translations of the
    // functions are wider than the box, and are then drawn smaller.
    class FunctionBox : public juce::ComboBox
    {
    public:
        FunctionBox();
        ~FunctionBox() override;
        void lookAndFeelChanged() override;

    private:
        void fitText();
        FittedLabelLookAndFeel textLookAndFeel;
    };

    void fillFunctionBox (juce::ComboBox& box, int functionCount, int firstItem, Role role);
    void selectFunctions (juce::ComboBox& holdBox, juce::ComboBox& tapBox, int hold, int tap);
    juce::ComboBox* boxInUse (Role role) noexcept;
    void buildSettingsMenu();

    juce::PopupMenu settingsMenu;
    FunctionBox irTapBox;
    FunctionBox irHoldBox;
    FunctionBox acTapBox;
    FunctionBox acHoldBox;
    juce::String lastTapText;
    juce::String lastHoldText;
    PictureButton configButton;
    // Lives as long as the firmware label that uses it.
    DefaultLableLookAndFeel firmwareLookAndFeel { DefaultLableLookAndFeel::unsetHeight };
    juce::Label tapLabel;
    juce::Label holdLabel;
    juce::Label firmwareLabel;
    DeviceType deviceType = DeviceTypes::Disconnected;
    void* callbackContext;
    ActionCallback actionCallback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TapSelectPanel)
};
