// Test main for tests that need JUCE's message manager (components, timers,
// modal loops). Tests run on the message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#if KAVO_PRIVATE_DISPLAY
 #include "PrivateDisplay.h"

 #include <cstdlib>
#endif

namespace
{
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
    // Tests that type into a component, or answer a popup menu, need the
    // keyboard focus and the foreground, which the windows of tests running
    // beside them on a shared display would take at any moment. Without Xvfb
    // the shared display is used.
    PrivateDisplay display;

    if (display.isRunning())
        setenv ("DISPLAY", display.name.c_str(), 1);
   #endif
    WindowManagerAtoms atoms;
    XSetErrorHandler (ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
