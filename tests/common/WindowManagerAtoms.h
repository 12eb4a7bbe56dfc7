#pragma once

#include <X11/Xlib.h>

// JUCE sets the WM_PROTOCOLS property of every window it creates, but only
// looks that atom up (it does not create it); on a bare virtual display,
// where no window manager has made it, the property request fails and Xlib
// ends the process. Making the atoms here, on a connection kept open so
// that the server does not reset and forget them, lets tests and benchmarks
// open windows.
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

private:
    Display* display;
};
