#pragma once

#include <DeviceType.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

// The firmware update dialog. For now it only tells the user that updating the
// firmware is not available yet and closes with result 0, as when its window
// is closed without an update; the update itself comes with the updates work.
//
// `firmwareUpdateRunning` is the editor's flag that the transfer sets while it
// runs (read by the editor's device-change handler on the message thread).
class FirmwareUpdateDlg : public juce::Component,
                          private juce::Button::Listener
{
public:
    FirmwareUpdateDlg (DeviceType type, std::atomic<bool>* firmwareUpdateRunning);

    DeviceType getDeviceType() const noexcept   { return deviceType; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }

    // The result the dialog closes itself with: no update was made.
    static constexpr int notUpdated = 0;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void buttonClicked (juce::Button*) override;

    DeviceType deviceType;
    std::atomic<bool>* updateRunning;

    juce::Label message;
    juce::TextButton closeButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FirmwareUpdateDlg)
};
