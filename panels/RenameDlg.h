#pragma once

#include "PanelCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The content of the dialog in which the user renames an IR slot (500 x 300).
// The main component owns one for its whole life and runs it for every rename.
//
// A skeleton: it keeps the slot and its current name; the three name fields,
// the checks and the buttons come with the panels work.
class RenameDlg : public juce::Component
{
public:
    RenameDlg (RenameCallback callback, void* context);

    // The slot about to be renamed, with its present name.
    void setCurrentName (const juce::String& name, int slot);

    juce::String getCurrentName() const     { return currentName; }
    int getSlot() const noexcept            { return slotIndex; }

private:
    juce::String currentName;
    int slotIndex = 0;

    RenameCallback renameCallback;
    void* callbackContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RenameDlg)
};
