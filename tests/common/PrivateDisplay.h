#pragma once

#include <csignal>
#include <string>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// A virtual display (Xvfb) of a test's own, so that no window of a test running
// beside it comes in between: tests that type into a component, answer a popup
// menu or look at a program's real window need the keyboard focus and the
// foreground. The server is asked for a free display number and reports it once
// it accepts clients (waited for at most ten seconds); it ends with the object,
// and with the test process even when that crashes. Without Xvfb, or when the
// server does not come up, isRunning() is false and `name` empty.
//
// The server takes SIGTERM as a request that it looks at between its waits
// for clients: one that comes just before it goes back to waiting (as the
// test's last connection closes) is seen only when something wakes it, on an
// idle display its screen saver's timer ten minutes on. The object therefore
// asks again until the server has ended, and kills a server that is still
// there after a few seconds.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        int fds[2];

        if (::pipe (fds) != 0)
            return;

        server = ::fork();

        if (server == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            ::close (fds[0]);
            const auto fd = std::to_string (fds[1]);
            ::execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp", "-noreset", static_cast<char*> (nullptr));
            ::_exit (127);
        }

        ::close (fds[1]);
        std::string number;
        char c = 0;
        pollfd ready { fds[0], POLLIN, 0 };

        while (server > 0 && ::poll (&ready, 1, 10000) > 0 && ::read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        ::close (fds[0]);

        if (! number.empty())
            name = ":" + number;
    }

    ~PrivateDisplay()
    {
        if (server <= 0)
            return;

        for (int waitedMs = 0; ! hasEnded(); waitedMs += pollMs)
        {
            if (waitedMs % askAgainMs == 0)
                ::kill (server, waitedMs < killAfterMs ? SIGTERM : SIGKILL);

            ::usleep (pollMs * 1000);
        }
    }

    bool isRunning() const { return ! name.empty(); }

    // The display's name for DISPLAY (":7"), once it is running.
    std::string name;

    // How often the server is asked to end, and when it is killed instead.
    static constexpr int askAgainMs = 100;
    static constexpr int killAfterMs = 5000;

private:
    static constexpr int pollMs = 10;

    // True once the server has ended and been reaped.
    bool hasEnded() const { return ::waitpid (server, nullptr, WNOHANG) != 0; }

    pid_t server = -1;

    PrivateDisplay (const PrivateDisplay&) = delete;
    PrivateDisplay& operator= (const PrivateDisplay&) = delete;
};
