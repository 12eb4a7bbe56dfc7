// Test main for tests that need JUCE's message manager (components, timers,
// modal loops). Tests run on the message thread.
#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include "BareDisplay.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    BareDisplay::WindowManagerAtoms atoms;
    XSetErrorHandler (BareDisplay::ignoreXError);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
