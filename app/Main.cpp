#include "KavoApplication.h"

// The program: the editor for a pedal on the USB bus (through the system's hidapi).
START_JUCE_APPLICATION (KavoApplication)
