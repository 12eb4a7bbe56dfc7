#pragma once

#include <X11/Xlib.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

// A window manager (openbox) on the display that DISPLAY names, as a desktop
// has one: it frames and stacks the windows, a click raises the window clicked,
// and a window with an owner stays above it. It has come up once it announces
// itself on the root window (waited for at most ten seconds); it ends with the
// object, and with the test process even when that crashes. Without openbox,
// isRunning() is false.
class WindowManager
{
public:
    WindowManager()
    {
        process = ::fork();

        if (process == 0)
        {
            ::prctl (PR_SET_PDEATHSIG, SIGTERM);
            // The window manager as installed: a user's own settings (focus that
            // follows the mouse, other bindings for the title bar) are not the test's.
            ::setenv ("XDG_CONFIG_HOME", "/nonexistent", 1);
            ::execlp ("openbox", "openbox", "--sm-disable", static_cast<char*> (nullptr));
            ::_exit (127);
        }

        running = process > 0 && waitForAnnouncement();

        if (running)
            current() = this;
    }

    ~WindowManager()
    {
        if (current() == this)
            current() = nullptr;

        if (process <= 0)
            return;

        ::kill (process, SIGCONT);
        ::kill (process, SIGTERM);
        ::waitpid (process, nullptr, 0);
    }

    bool isRunning() const { return running; }

    // The window manager of the test process's display, once it has come up.
    static WindowManager*& current()
    {
        static WindowManager* manager = nullptr;
        return manager;
    }

    // Holds the window manager, as a busy one is held: the requests and events
    // of the program's windows wait for it until it goes on, and it then
    // handles them in the order they came.
    void hold() const { ::kill (process, SIGSTOP); }
    void goOn() const { ::kill (process, SIGCONT); }

private:
    bool waitForAnnouncement() const
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        const auto check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
        bool announced = false;

        for (int waited = 0; waited < 10000 && ! announced; waited += 20)
        {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, remaining = 0;
            unsigned char* data = nullptr;

            if (XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, AnyPropertyType,
                                    &type, &format, &count, &remaining, &data) == Success && data != nullptr)
            {
                announced = count > 0;
                XFree (data);
            }

            if (! announced)
                std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        XCloseDisplay (display);
        return announced;
    }

    pid_t process = -1;
    bool running = false;

    WindowManager (const WindowManager&) = delete;
    WindowManager& operator= (const WindowManager&) = delete;
};
