#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The signals with which a program is asked to end: SIGTERM (the desktop at
// logout or shutdown), SIGHUP (its terminal closed) and SIGINT (Ctrl+C in its
// terminal). While an object of this class lives, each of them calls the given
// function on the message thread, as the window's close button does, instead
// of ending the process in the middle of whatever it writes. A signal that was
// ignored when the program started stays ignored.
//
// The handler only sets a flag (all a signal handler may safely do); a timer
// on the message thread looks at it.
class QuitSignals : private juce::Timer
{
public:
    explicit QuitSignals (std::function<void()> onSignal);
    // Puts back the handlers that were there before.
    ~QuitSignals() override;

    static constexpr int pollMs = 100;

private:
    void timerCallback() override;

    std::function<void()> onSignal;

    JUCE_DECLARE_NON_COPYABLE (QuitSignals)
};
