/*
 * Builds the save-preset dialog: a prompt, a drop-down of preset slots, and OK and Cancel buttons.
 * OK is enabled only while an entry is chosen, and the list's change handler keeps it that way. A
 * confirmed OK passes the chosen entry's id minus 1 to the save callback and closes the dialog.
 * Any other button closes it at once.
 */
#include "SaveIrDlg.h"
#include "ControlIds.h"
#include "ModalDialog.h"

namespace
{
    const juce::Rectangle<int> promptBounds { 10, 5, 300, 100 };
    const juce::Rectangle<int> slotListBounds { 150, 100, 80, 20 };
    const juce::Rectangle<int> okBounds { 100, 150, 70, 30 };
    const juce::Rectangle<int> cancelBounds { 250, 150, 70, 30 };
}

SaveIrDlg::SaveIrDlg (juce::uint32 presetCount, int currentPreset, DeviceType type,
                      SavePresetCallback callback, void* context)
    : callbackContext (context), saveCallback (callback), deviceType (type)
{
    setSize (400, 200);

    prompt.setText (TRANS ("save_preset_param"), juce::dontSendNotification);
    prompt.setBounds (promptBounds);
    addAndMakeVisible (prompt);

    // The entry's id is always the preset's index + 1, whatever its text.
    if (DeviceTypes::isPedal (type))
        for (juce::uint32 n = 1; n <= presetCount; ++n)
            slotList.addItem (juce::String (DeviceTypes::isAc (type) ? n : n - 1), (int) n);

    // For example, a current preset of 2 selects id 3, which is the entry for index 2. An id that
    // no entry has leaves nothing chosen.
    slotList.setSelectedId (currentPreset + 1, juce::sendNotificationAsync);
    slotList.setBounds (slotListBounds);
    // The asynchronous notification from the selection above also arrives here, so the button's
    // state follows every change.
    slotList.onChange = [this] { okButton.setEnabled (hasChosenSlot()); };
    addAndMakeVisible (slotList);

    okButton.setButtonText (TRANS ("OK"));
    okButton.setComponentID (ControlIds::savePresetOk);
    okButton.setBounds (okBounds);
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    // With no pedal or no presets there is nothing to save into.
    okButton.setEnabled (hasChosenSlot());

    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.setComponentID (ControlIds::savePresetButton);
    cancelButton.setBounds (cancelBounds);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);
}

SaveIrDlg::~SaveIrDlg()
{
    okButton.removeListener (this);
    cancelButton.removeListener (this);
}

void SaveIrDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void SaveIrDlg::resized()
{
    // Every child has fixed bounds.
}

bool SaveIrDlg::hasChosenSlot() const
{
    return slotList.getSelectedId() > 0;
}

void SaveIrDlg::buttonClicked (juce::Button* button)
{
    // Cancel, or a null button, closes the dialog with result 1 and never calls the save callback.
    if (button == nullptr || button->getComponentID() != ControlIds::savePresetOk)
    {
        ModalDialog::close (*this, 1);
        return;
    }

    if (! hasChosenSlot())
        return;

    // With no callback, the box is shown and waited for. Declining leaves the dialog open with its
    // choice kept.
    if (! juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::InfoIcon, TRANS ("Warning"),
                                              TRANS ("preset value will be covered"), TRANS ("OK"), TRANS ("Cancel"), nullptr))
        return;

    if (saveCallback != nullptr)
        saveCallback (slotList.getSelectedId() - 1, callbackContext);

    ModalDialog::close (*this, 1);
}
