// Test main for tests that need JUCE's message manager (components, timers,
// modal loops). Tests run on the message thread.
#include <juce_events/juce_events.h>

#include <OpenConnections.h>

#include <gtest/gtest.h>

#include "FatDrive.h"
#include "WindowManagerAtoms.h"

#include <X11/Xlib.h>

#if KAVO_PRIVATE_DISPLAY
 #include "PrivateDisplay.h"
#endif

#if KAVO_WINDOW_MANAGER
 #include "WindowManager.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>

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

    int runTests (int argc, char** argv)
    {
        ::testing::InitGoogleTest (&argc, argv);

        // "KAVO_TEST_DRIVES_ON_FAT" set: every simulated pedal's drive of the run
        // sits on one exFAT drive image, as a real pedal's drive is FAT (the
        // program's own folder stays where it is). A machine that cannot mount it
        // fails the run; it is never run on a folder instead.
        std::unique_ptr<FatDrive> drivesOnFat;

        if (std::getenv ("KAVO_TEST_DRIVES_ON_FAT") != nullptr)
        {
            drivesOnFat = std::make_unique<FatDrive> (256);

            if (! drivesOnFat->isMounted())
            {
                std::fprintf (stderr, "The FAT drive image cannot be mounted: %s\n", drivesOnFat->failure().toRawUTF8());
                return 1;
            }

            setenv ("KAVO_TEST_DRIVE_PARENT", drivesOnFat->root().getFullPathName().toRawUTF8(), 1);
            std::printf ("The pedals' drives are on the FAT drive image at %s\n", drivesOnFat->root().getFullPathName().toRawUTF8());
        }

       #if KAVO_PRIVATE_DISPLAY
        // Tests that type into a component, or answer a popup menu, need the
        // keyboard focus and the foreground, which the windows of tests running
        // beside them on a shared display would take at any moment. Without Xvfb
        // the shared display is used.
        PrivateDisplay display;

        if (display.isRunning())
            setenv ("DISPLAY", display.name.c_str(), 1);
       #endif
       #if KAVO_WINDOW_MANAGER
        // Tests of how the windows stand under a desktop's window manager, on the display of their own.
        WindowManager windowManager;

        if (! windowManager.isRunning())
        {
            std::fprintf (stderr, "No window manager came up on the test's display (openbox is needed)\n");
            return 1;
        }
       #endif
        WindowManagerAtoms atoms;
        XSetErrorHandler (ignoreXError);
        juce::ScopedJuceInitialiser_GUI juce;
        return RUN_ALL_TESTS();
    }
}

int main (int argc, char** argv)
{
    // The tests' drives, display and framework are gone; the program ends as
    // the editor does, with no connection left in the network library.
    return OpenConnections::endAllBeforeExit (runTests (argc, argv));
}
