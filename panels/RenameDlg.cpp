#include "RenameDlg.h"
#include "ControlIds.h"
#include "ModalDialog.h"

#include <AppUtility.h>
#include <IrLibrary.h>
#include <IrNameList.h>
#include <PedalDrive.h>

namespace
{
    constexpr float fieldFontHeight = 19.0f;
    const juce::Rectangle<int> currentNameBounds { 20, 20, 150, 50 };
    const juce::Rectangle<int> fieldBounds[] { { 210, 27, 50, 30 }, { 265, 27, 50, 30 }, { 320, 27, 50, 30 } };
    const juce::Rectangle<int> okBounds { 280, 100, 100, 25 };
    const juce::Rectangle<int> cancelBounds { 120, 100, 100, 25 };
    constexpr int noteTop = 120;
    constexpr int noteHeightLess = 80;

    const char* const fieldIds[] { ControlIds::renameEdit1, ControlIds::renameEdit2, ControlIds::renameEdit3 };

    // A name that stays a plain file name in the drive's folder: never a way up
    // or into another folder, whatever the pedal or the sanitiser let through.
    bool staysOnTheDrive (const juce::String& name)
    {
        return PedalDrive::isPlainName (name) && ! name.contains ("..");
    }

    // A wait cursor for as long as a click is handled, on every way out.
    struct WaitCursor
    {
        WaitCursor()  { juce::MouseCursor::showWaitCursor(); }
        ~WaitCursor() { juce::MouseCursor::hideWaitCursor(); }
    };
}

RenameDlg::RenameDlg (RenameCallback callback, void* context)
    : renameCallback (callback), callbackContext (context)
{
    setSize (500, 300);

    currentNameLabel.setBounds (currentNameBounds);
    addAndMakeVisible (currentNameLabel);

    for (size_t i = 0; i < fields.size(); ++i)
    {
        auto& field = fields[i];
        field.setFont (juce::Font (fieldFontHeight, juce::Font::plain));
        field.setBounds (fieldBounds[i]);
        field.setComponentID (fieldIds[i]);
        field.addKeyListener (this);
        field.addListener (this);
        addAndMakeVisible (field);
    }

    okButton.setButtonText (TRANS ("OK"));
    okButton.setComponentID (ControlIds::renameOk);
    okButton.setBounds (okBounds);
    okButton.addListener (this);
    addAndMakeVisible (okButton);

    cancelButton.setButtonText (TRANS ("Cancel"));
    cancelButton.setComponentID (ControlIds::renameCancel);
    cancelButton.setBounds (cancelBounds);
    cancelButton.addListener (this);
    addAndMakeVisible (cancelButton);

    noteLabel.setText (TRANS ("Rename_note"), juce::dontSendNotification);
    noteLabel.setBounds (0, noteTop, getWidth(), getHeight() - noteHeightLess);
    // It reaches up behind the buttons: clicks there are the buttons'.
    noteLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (noteLabel);
}

RenameDlg::~RenameDlg()
{
    for (auto& field : fields)
    {
        field.removeKeyListener (this);
        field.removeListener (this);
    }
}

void RenameDlg::setCurrentName (const juce::String& name, int slot)
{
    slotIndex = slot;
    currentName = name;
    currentNameLabel.setText (TRANS ("Current_Name") + name, juce::dontSendNotification);
}

void RenameDlg::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
}

void RenameDlg::resized()
{
    // Every child has fixed bounds.
}

//==============================================================================
int RenameDlg::indexOf (const juce::Component* field) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (&fields[i] == field)
            return (int) i;

    return -1;
}

void RenameDlg::moveTo (int index)
{
    auto& field = fields[(size_t) index];
    field.focusGained (juce::Component::focusChangedDirectly);
    field.grabKeyboardFocus();
}

void RenameDlg::settleLastField()
{
    auto& field = fields.back();
    field.focusGained (juce::Component::focusChangedDirectly);
    field.focusLost (juce::Component::focusChangedDirectly);
}

void RenameDlg::textEditorTextChanged (juce::TextEditor& editor)
{
    const auto index = indexOf (&editor);
    const auto text = editor.getText();

    if (index < 0 || text.length() < groupLength)
        return;

    // A pasted text keeps its first group only.
    editor.setText (text.substring (0, groupLength), true);

    if (index < fieldCount - 1)
        moveTo (index + 1);
    else
        settleLastField();
}

void RenameDlg::textEditorReturnKeyPressed (juce::TextEditor&)
{
}

bool RenameDlg::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    const auto mods = key.getModifiers();

    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown())
        return false;

    const auto index = indexOf (originatingComponent);

    // The emptiness is that of the field before the key takes effect there.
    if (key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        if (index == 2 && fields[2].isEmpty())
            moveTo (1);

        if (index == 1 && fields[1].isEmpty())
            moveTo (0);
    }
    else if (key.isKeyCode (juce::KeyPress::spaceKey))
    {
        if (index == 0 || index == 1)
            moveTo (index + 1);
        else if (index == 2)
            settleLastField();
    }

    // The field handles the key as usual: a Space is typed, a Backspace deletes.
    return false;
}

//==============================================================================
juce::String RenameDlg::getJoinedName() const
{
    return (fields[0].getText() + " " + fields[1].getText() + " " + fields[2].getText()).trim();
}

juce::String RenameDlg::refusalOf (const juce::String& name, int slot)
{
    if (name.trim().isEmpty())
        return "Name not be Empty";

    if (name == IrNameList::emptySlot)
        return "Can not named [EMPTY]";

    // Every other slot's name counts as the drive compares names (in any
    // case), the slot's own as it stands: a change of case alone is a rename.
    if (IrLibrary::isNameTaken (*IrNameList::getInstance(), name, slot))
        return "Name Exist";

    if (! AppUtility::getInstance()->sanitiseIrName (name, nullptr) || ! staysOnTheDrive (name)
        || IrLibrary::refusalOfName (name).isNotEmpty())
        return "contains illegal characters";

    return {};
}

void RenameDlg::report (const juce::String& key)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, TRANS ("Err"), TRANS (key), "OK");
}

void RenameDlg::buttonClicked (juce::Button* button)
{
    const WaitCursor waiting;

    if (button != nullptr && button->getComponentID() == ControlIds::renameOk)
    {
        const auto name = getJoinedName();
        const auto refusal = refusalOf (name, slotIndex);

        // The dialog stays open, the fields keep their text for correcting.
        if (refusal.isNotEmpty())
        {
            report (refusal);
            return;
        }

        if (renameCallback != nullptr)
            renameCallback (name.substring (0, maxNameLength), slotIndex, callbackContext);
    }

    closeWithFieldsEmptied();
}

void RenameDlg::closeWithFieldsEmptied()
{
    for (auto& field : fields)
        field.setText ({}, true);

    ModalDialog::close (*this, 1);
}
