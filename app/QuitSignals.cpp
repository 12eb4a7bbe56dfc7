#include "QuitSignals.h"

#include <array>
#include <csignal>

namespace
{
    constexpr std::array<int, 3> quitSignals { SIGTERM, SIGHUP, SIGINT };

    volatile std::sig_atomic_t quitSignalled = 0;

    std::array<struct sigaction, quitSignals.size()> previousActions {};

    // Read as the program loads, before main: the framework puts a handler of
    // its own on SIGINT as it makes the message loop, before the application
    // exists, whether or not the signal was ignored.
    std::array<bool, quitSignals.size()> ignoredWhenStarted()
    {
        std::array<bool, quitSignals.size()> ignored {};

        for (size_t i = 0; i < quitSignals.size(); ++i)
        {
            struct sigaction current {};
            ignored[i] = ::sigaction (quitSignals[i], nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
        }

        return ignored;
    }

    const auto ignoredAtStart = ignoredWhenStarted();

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

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset (&ignore.sa_mask);

    for (size_t i = 0; i < quitSignals.size(); ++i)
    {
        // Ignored when the program was started (nohup, a script's background
        // job): the one who started it wants it so, and the framework's handler
        // set since is undone, for good.
        if (ignoredAtStart[i])
        {
            previousActions[i] = ignore;
            ::sigaction (quitSignals[i], &ignore, nullptr);
            continue;
        }

        ::sigaction (quitSignals[i], nullptr, &previousActions[i]);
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
