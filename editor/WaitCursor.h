#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework's wait cursor for a long step on the message thread, taken away
// on every path: when the object goes, or earlier with hide() (before a message
// box, which should not show the wait cursor).
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();

    void hide();

    // How many wait cursors are showing now (tests check that none is left).
    static int showing() noexcept;

private:
    bool shown = true;

    JUCE_DECLARE_NON_COPYABLE (WaitCursor)
};
