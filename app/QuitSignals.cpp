#include "QuitSignals.h"

#include <array>
#include <csignal>

namespace
{
    constexpr std::array<int, 3> quitSignals { SIGTERM, SIGHUP, SIGINT };

    volatile std::sig_atomic_t quitSignalled = 0;

    std::array<struct sigaction, quitSignals.size()> previousActions {};

    extern "C" void noteQuitSignal (int)
    {
        quitSignalled = 1;
    }
}

QuitSignals::QuitSignals (std::function<void()> callback)
    : onSignal (std::move (callback))
{
    quitSignalled = 0;

    struct sigaction action {};
    action.sa_handler = noteQuitSignal;
    sigemptyset (&action.sa_mask);
    // The program's own calls go on as if nothing happened: the flag is looked at between messages.
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < quitSignals.size(); ++i)
    {
        ::sigaction (quitSignals[i], nullptr, &previousActions[i]);

        // Ignored when the program was started (nohup, a shell's background
        // job): the one who started it wants it so.
        if (previousActions[i].sa_handler != SIG_IGN)
            ::sigaction (quitSignals[i], &action, nullptr);
    }

    startTimer (pollMs);
}

QuitSignals::~QuitSignals()
{
    stopTimer();

    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &previousActions[i], nullptr);
}

void QuitSignals::timerCallback()
{
    if (quitSignalled == 0)
        return;

    quitSignalled = 0;

    if (onSignal)
        onSignal();
}
