// Test main for tests that need JUCE's message manager (components, timers,
// modal loops). Tests run on the message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
    // JUCE sets the WM_PROTOCOLS property of every window it creates, but only
    // looks that atom up (it does not create it); on a bare virtual display,
    // where no window manager has made it, the property request fails and Xlib
    // ends the process. Making the atoms here, on a connection kept open so
    // that the server does not reset and forget them, lets tests open windows.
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
    WindowManagerAtoms atoms;
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
