#include "TryOutApplication.h"

// The try-out program: the editor with a simulated pedal (see TryOutOptions).
START_JUCE_APPLICATION (TryOutApplication)
