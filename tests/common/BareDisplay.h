#pragma once

#include <X11/Xlib.h>

// What JUCE needs to open windows on a bare virtual display (tests, benchmarks).
namespace BareDisplay
{
    // JUCE sets the WM_PROTOCOLS property of every window it creates, but only
    // looks that atom up (it does not create it); on a bare virtual display,
    // where no window manager has made it, the property request fails and Xlib
    // ends the process. Making the atoms here, on a connection kept open so
    // that the server does not reset and forget them, lets programs open windows.
    class WindowManagerAtoms
    {
    public:
        WindowManagerAtoms() : display (XOpenDisplay (nullptr))
        {
            if (display == nullptr)
                return;

            for (auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE" })
                XInternAtom (display, name, False);

            XSync (display, False);
        }

        ~WindowManagerAtoms()
        {
            if (display != nullptr)
                XCloseDisplay (display);
        }

        WindowManagerAtoms (const WindowManagerAtoms&) = delete;
        WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

    private:
        Display* display;
    };

    // Programs share one virtual display and run side by side, so a window of
    // another program can go while JUCE asks about it (the focused window, for
    // one). JUCE's applications ignore such errors; elsewhere JUCE installs no
    // handler, and Xlib's default one would end the process.
    inline int ignoreXError (Display*, XErrorEvent*)
    {
        return 0;
    }
}
