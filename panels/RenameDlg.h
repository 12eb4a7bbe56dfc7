#pragma once

#include "PanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The content of the dialog in which the user renames an IR slot (500 x 300).
// The main component owns one for its whole life and runs it for every rename:
//
//     renameDlg.setCurrentName (name, slot);
//     ModalDialog::run (renameDlg, TRANS ("Rename"));
//
// The name is typed in three groups of at most five characters, one per field;
// typing the fifth character of a group (or a Space) goes on to the next field,
// Backspace in an empty field goes back. OK joins the groups with single spaces
// and checks the name: not empty, not the empty-slot marker, no other slot's
// name, only characters a name on the pedal may hold, and nothing that could
// lead out of the drive's folder. A refused name is reported in a message box
// and the dialog stays open; an accepted one goes to the rename callback with
// the slot, and the dialog closes with the fields emptied. Cancel empties the
// fields and closes without calling anything.
class RenameDlg : public juce::Component,
                  public juce::Button::Listener,
                  public juce::KeyListener,
                  public juce::TextEditor::Listener
{
public:
    RenameDlg (RenameCallback callback, void* context);
    ~RenameDlg() override;

    // The slot about to be renamed, with its present name.
    void setCurrentName (const juce::String& name, int slot);

    juce::String getCurrentName() const             { return currentName; }
    int getSlot() const noexcept                    { return slotIndex; }

    // The name the three fields give now (groups joined by single spaces, trimmed).
    juce::String getJoinedName() const;
    // The translation key of what is wrong with `name` as the new name of
    // `slot` (-1: of no slot, every slot's name counts); empty for an acceptable name.
    static juce::String refusalOf (const juce::String& name, int slot = -1);

    juce::TextEditor& getField (int index)          { return fields[(size_t) index]; }
    juce::TextButton& getOkButton() noexcept        { return okButton; }
    juce::TextButton& getCancelButton() noexcept    { return cancelButton; }
    juce::Label& getCurrentNameLabel() noexcept     { return currentNameLabel; }
    juce::Label& getNoteLabel() noexcept            { return noteLabel; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

    static constexpr int groupLength = 5;
    static constexpr int maxNameLength = 17;
    static constexpr int fieldCount = 3;
    static constexpr juce::uint32 backgroundColour = 0xff36353b;

private:
    int indexOf (const juce::Component* field) const;
    void moveTo (int index);
    void settleLastField();
    void report (const juce::String& key);
    void closeWithFieldsEmptied();

    RenameCallback renameCallback;
    void* callbackContext;
    int slotIndex = 0;
    juce::String currentName;
    juce::Label currentNameLabel;
    juce::Label noteLabel;
    std::array<juce::TextEditor, fieldCount> fields;
    juce::TextButton okButton;
    juce::TextButton cancelButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameDlg)
};
