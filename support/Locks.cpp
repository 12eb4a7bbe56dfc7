/*
 * Defines the three process-wide locks that Locks.h declares extern.
 */
#include "Locks.h"

juce::CriticalSection deviceAccessLock;
juce::CriticalSection irListLock;
juce::CriticalSection utilityLock;
