#include "FirmwareUpdateDlg.h"

#include <ModalDialog.h>

FirmwareUpdateDlg::FirmwareUpdateDlg (DeviceType type, std::atomic<bool>* running)
    : deviceType (type), updateRunning (running)
{
    message.setText (TRANS ("The firmware update is not available yet."), juce::dontSendNotification);
    message.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (message);

    closeButton.setButtonText (TRANS ("OK"));
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    setSize (460, 200);
}

void FirmwareUpdateDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff36353b));
}

void FirmwareUpdateDlg::resized()
{
    message.setBounds (20, 30, getWidth() - 40, 80);
    closeButton.setBounds (getWidth() / 2 - 40, getHeight() - 60, 80, 30);
}

void FirmwareUpdateDlg::buttonClicked (juce::Button*)
{
    ModalDialog::close (*this, notUpdated);
}
