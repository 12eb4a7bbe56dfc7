#pragma once

#include "PanelCallbacks.h"

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the dialog in which the user chooses the preset slot that the
// edited preset is saved into (400 x 200). The editor makes one for each Save
// click and runs it modally:
//
//     SaveIrDlg dialog ((juce::uint32) presetCount, currentPreset, deviceType,
//                       &MainComponent::savePresetCallback, this);
//     ModalDialog::run (dialog);
//
// The list holds one entry per preset, numbered as the preset list numbers them
// (AC pedal from 1, IR pedal from 0), with the current preset chosen. OK asks
// whether to overwrite the chosen preset; confirmed, the save callback gets its
// 0-based index and the dialog closes. Cancel closes without a call. With no
// entry chosen (no pedal, no presets) OK is disabled and does nothing.
class SaveIrDlg : public juce::Component,
                  public juce::Button::Listener
{
public:
    SaveIrDlg (juce::uint32 presetCount, int currentPreset, DeviceType type,
               SavePresetCallback callback, void* context);
    ~SaveIrDlg() override;

    juce::ComboBox& getSlotList() noexcept          { return slotList; }
    juce::TextButton& getOkButton() noexcept        { return okButton; }
    juce::TextButton& getCancelButton() noexcept    { return cancelButton; }
    juce::Label& getPrompt() noexcept               { return prompt; }
    DeviceType getDeviceType() const noexcept       { return deviceType; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;

    static constexpr juce::uint32 backgroundColour = 0xff36353b;

private:
    // An entry is chosen: OK has a preset to save into.
    bool hasChosenSlot() const;

    juce::Label prompt;
    juce::ComboBox slotList;
    juce::TextButton okButton;
    juce::TextButton cancelButton;
    void* callbackContext;
    SavePresetCallback saveCallback;
    DeviceType deviceType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SaveIrDlg)
};
