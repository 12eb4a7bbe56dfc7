#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// How the editor runs its own dialogs: modally in JUCE's dialog window, the
// content not owned by the window, centred on the active window, a fully
// transparent background (the content paints everything), no escape-key close,
// JUCE's own title bar, not resizable.
namespace ModalDialog
{
    // Runs `content` until it ends the modal state; returns the modal result:
    // 0 when the window's close button closed it, otherwise what the content
    // passed to exitModalState (own dialogs close themselves with 1).
    int run (juce::Component& content, const juce::String& title = {});

    // Ends the modal state of the dialog window that holds `content`, if any.
    void close (juce::Component& content, int result);

    inline const juce::Colour background { 0x00323e44 };
}
