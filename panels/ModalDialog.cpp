/*
 * Shows content modally in a dialog window, and lets the content end that modal state itself.
 */
#include "ModalDialog.h"

namespace ModalDialog
{
    int run (juce::Component& content, const juce::String& title)
    {
        return juce::DialogWindow::showModalDialog (title, &content, nullptr, background,
                                                    false, false, false);
    }

    void close (juce::Component& content, int result)
    {
        // Content that is not inside a dialog window is left alone.
        if (auto* window = content.findParentComponentOfClass<juce::DialogWindow>())
            window->exitModalState (result);
    }
}
