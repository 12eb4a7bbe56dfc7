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

    // A preset names its slot in one byte, so no list has more slots than this;
    // with the longest names that is the largest "FileList" there can be. A
    // larger file is not read at all.
    constexpr int maxSlots = 256;
    constexpr juce::int64 maxFileBytes = 4 + (juce::int64) maxSlots * (8 + maxNameLength + 6);

    juce::MemoryBlock encode (const juce::StringArray& names);

    struct Decoded
    {
        juce::StringArray names;
        // False when the bytes are not a list as the format makes them: cut
        // inside its count or its pairs, a negative count, an entry skipped, a
        // name longer than any the format holds.
        bool wellFormed = true;
    };

    // The names of the entries, in slot order. Entries outside the data, without
    // a positive length or without text are skipped; a pair beyond the end ends
    // the list. The first character and the last four of each entry are dropped
    // whatever they are. An entry is never looked at beyond the longest entry
    // the format holds, so a name is at most maxNameLength characters and the
    // work is linear in the number of pairs, whatever they point at.
    Decoded decodeList (const void* data, size_t size);
    juce::StringArray decode (const void* data, size_t size);
}
