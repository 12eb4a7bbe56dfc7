#pragma once

#include <juce_core/juce_core.h>

// "FileList", the slot table at the root of the pedal's drive. All integers are
// signed 32-bit little-endian: the number of entries N, then N pairs (absolute
// offset, length), then the entries one after the other. An entry is "/", the
// name one byte per character (ISO 8859-1), ".wav" and a zero byte. An empty
// list is an empty file.
namespace FileList
{
    constexpr const char* fileName = "FileList";

    // Longest name an entry takes; longer names are cut (the program never makes one).
    constexpr int maxNameLength = 254;

    juce::MemoryBlock encode (const juce::StringArray& names);

    // The names of the entries, in slot order. Entries outside the data, without
    // a positive length or without text are skipped; a pair beyond the end ends
    // the list. The first character and the last four of each entry are dropped
    // whatever they are.
    juce::StringArray decode (const void* data, size_t size);
}
