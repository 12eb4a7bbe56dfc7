// Test main for tests that need JUCE's message manager (components, timers,
// modal loops). Tests run on the message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#if KAVO_PRIVATE_DISPLAY
 #include <csignal>
 #include <cstdlib>
 #include <poll.h>
 #include <string>
 #include <sys/prctl.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace
{
   #if KAVO_PRIVATE_DISPLAY
    // A virtual display for this test process alone: tests that type into a
    // component, or answer a popup menu, need the keyboard focus and the
    // foreground, which the windows of tests running beside them on a shared
    // display would take at any moment. Without Xvfb the shared display is used.
    class PrivateDisplay
    {
    public:
        PrivateDisplay()
        {
            int fds[2];

            if (pipe (fds) != 0)
                return;

            server = fork();

            if (server == 0)
            {
                // The server ends with the test, even with a test that crashes.
                prctl (PR_SET_PDEATHSIG, SIGTERM);
                close (fds[0]);
                const auto fd = std::to_string (fds[1]);
                execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
                        "-nolisten", "tcp", static_cast<char*> (nullptr));
                _exit (127);
            }

            close (fds[1]);
            std::string number;
            char c = 0;

            // The server writes its display number once it accepts connections.
            pollfd ready { fds[0], POLLIN, 0 };

            while (server > 0 && poll (&ready, 1, 10000) > 0 && read (fds[0], &c, 1) == 1 && c != '\n')
                number += c;

            close (fds[0]);

            if (! number.empty())
                setenv ("DISPLAY", (":" + number).c_str(), 1);
        }

        ~PrivateDisplay()
        {
            if (server <= 0)
                return;

            kill (server, SIGTERM);
            waitpid (server, nullptr, 0);
        }

    private:
        pid_t server = -1;
    };
   #endif

    // GUI tests share one virtual display and run side by side, so a window of
    // another test can go while JUCE asks about it (the focused window, for
    // one). JUCE's programs ignore such errors; in a test process JUCE installs
    // no handler, and Xlib's default one would end the test.
    int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
   #if KAVO_PRIVATE_DISPLAY
    PrivateDisplay display;
   #endif
    WindowManagerAtoms atoms;
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
