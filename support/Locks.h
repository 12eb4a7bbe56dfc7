#pragma once

#include <juce_core/juce_core.h>

// The three process-wide locks. Each guards one thing only and none is ever
// held together with another.

// Creation of the pedal session, closing the pedal device, and each flash-write
// exchange of a firmware update.
extern juce::CriticalSection deviceAccessLock;

// Creation of the IR name store.
extern juce::CriticalSection irListLock;

// Creation of the utility object.
extern juce::CriticalSection utilityLock;
