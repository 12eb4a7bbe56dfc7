#pragma once

#include <juce_core/juce_core.h>

// Replaces a file without ever leaving it deleted or half written: the bytes go
// to a new file beside the target, reach the device (the file and its folder are
// synced, since the pedal reads its drive as soon as it is told that files
// changed), and only then take the target's name. A failure leaves the target as
// it was and says why; callers report it and do not tell the pedal that files changed.
namespace SafeFileWriter
{
    juce::Result replaceWithData (const juce::File& target, const void* data, size_t size);
    juce::Result replaceWithData (const juce::File& target, const juce::MemoryBlock& data);
}
