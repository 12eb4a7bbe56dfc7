#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The program's answer to a request to quit (its window's close button, a
// signal): every job on the pedal's drive ends after the item at hand, except
// one that puts the program's own files back (a factory reset), which the quit
// waits for with its progress window up (see ProgressWorker::OnQuit). Then the
// given function ends the message loop. Asking again changes nothing.
// Message thread only.
class ProgramQuit : private juce::Timer
{
public:
    explicit ProgramQuit (std::function<void()> quit);
    // The request ends with the program's editor: no job runs for it any more.
    ~ProgramQuit() override;

    void request();
    bool wasRequested() const noexcept { return requested; }

    static constexpr int pollMs = 50;

private:
    void timerCallback() override;

    std::function<void()> quit;
    bool requested = false;

    JUCE_DECLARE_NON_COPYABLE (ProgramQuit)
};
