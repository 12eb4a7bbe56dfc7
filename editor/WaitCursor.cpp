/*
 * A shared count tracks showing wait cursors; hide() returns each instance's share only once, and
 * the destructor calls it too.
 */
#include "WaitCursor.h"

namespace
{
    int shownCount = 0; // message thread only
}

WaitCursor::WaitCursor()
{
    ++shownCount;
    juce::MouseCursor::showWaitCursor();
}

WaitCursor::~WaitCursor()
{
    hide();
}

void WaitCursor::hide()
{
    if (! shown)
        return;

    shown = false;
    --shownCount;
    juce::MouseCursor::hideWaitCursor();
}

int WaitCursor::showing() noexcept
{
    return shownCount;
}
