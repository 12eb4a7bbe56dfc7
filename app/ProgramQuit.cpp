#include "ProgramQuit.h"

#include <ProgressWorker.h>

ProgramQuit::ProgramQuit (std::function<void()> quitFunction)
    : quit (std::move (quitFunction))
{
}

ProgramQuit::~ProgramQuit()
{
    stopTimer();

    if (requested)
        ProgressWorker::setQuitRequested (false);
}

void ProgramQuit::request()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (requested)
        return;

    requested = true;
    // From here on every job ends after the item at hand, and one that finishes says so.
    ProgressWorker::setQuitRequested (true);
    timerCallback();
}

void ProgramQuit::timerCallback()
{
    if (ProgressWorker::anyJobHoldsQuit())
    {
        if (! isTimerRunning())
            startTimer (pollMs);

        return;
    }

    stopTimer();

    if (quit)
        quit();
}
