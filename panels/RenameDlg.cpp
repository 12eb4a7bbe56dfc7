#include "RenameDlg.h"

RenameDlg::RenameDlg (RenameCallback callback, void* context)
    : renameCallback (callback), callbackContext (context)
{
    setSize (500, 300);
}

void RenameDlg::setCurrentName (const juce::String& name, int slot)
{
    currentName = name;
    slotIndex = slot;
}
