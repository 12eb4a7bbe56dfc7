#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's message box that does not wait for the user, shown from any
// thread: from a worker's thread, also while it holds the message-manager lock
// (asking the message thread to open the box directly would then wait for
// itself), and from the message thread. The box opens on the message thread
// soon after; the caller goes on at once.
//
// Every such box has an empty title and no associated component. The texts are
// shown as given: callers translate them.
namespace AsyncMessageBox
{
    void show (juce::MessageBoxIconType icon, const juce::String& message, const juce::String& buttonText);
}
