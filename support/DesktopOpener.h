#pragma once

#include <juce_core/juce_core.h>

// Opens a file or a link for the user with the desktop's own opener
// ("xdg-open"), started directly with an argument list: the target is one
// argument and never passes through a shell, so no character of a file name or
// link can change what is run.
//
// The opener runs on its own; a thread of its own waits for it to end, so it
// leaves no zombie process behind.
namespace DesktopOpener
{
    // An existing file, by its absolute path. False for anything else, or when
    // the opener could not be started.
    bool openFile (const juce::File& file);

    // A web link (http, https) or a mail address (mailto). False for any other
    // kind of link, for one holding control characters, or when the opener
    // could not be started.
    bool openLink (const juce::String& link);

    // The link is one the program opens (see openLink).
    bool isOpenableLink (const juce::String& link);

    // The argument list that opens `target`: the opener, then the target.
    juce::StringArray commandFor (const juce::String& target);

    // Tests put a stand-in in place of "xdg-open"; an empty text restores it.
    void setOpenerForTesting (const juce::String& program);
}
