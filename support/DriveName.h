#pragma once

#include <juce_core/juce_core.h>

// Names of files on the pedal's drive, which is a FAT file system: it finds a
// file whatever the case of the name asked for ("Clean Cab.wav" and
// "CLEAN CAB.wav" are one file), and it cannot hold some names at all. Every
// rule that asks whether two names are one file on the drive (duplicates,
// "Name Exist", a file still in use, an overwrite) asks sameFile; names keep
// the case they were given.
namespace DriveName
{
    // The character as the drive compares it: letters of ASCII, Latin-1,
    // Latin Extended-A, Greek and Cyrillic in upper case, as FAT's up-case
    // table has them; any other character as it is.
    juce::juce_wchar fold (juce::juce_wchar c);

    // The name with every character folded.
    juce::String folded (const juce::String& name);

    // The two names are one file on the drive.
    bool sameFile (const juce::String& a, const juce::String& b);

    // The first entry of `names` that is the same file as `name`, leaving out
    // the entry `except`; -1 when there is none.
    int indexIn (const juce::StringArray& names, const juce::String& name, int except = -1);

    // The translation key of why the drive cannot hold `fileName` (a name of one
    // folder entry, its extension included); empty when it can. FAT refuses
    // `" * : < > ? | \ /` and control characters, and drops a dot or space at
    // the end of a name, which would make it another name.
    juce::String refusalOf (const juce::String& fileName);

    // The reason given for a name the drive cannot hold.
    constexpr const char* refusedKey = "the pedal's drive cannot hold this name";
    // The characters FAT refuses in a name, besides control characters.
    constexpr const char* refusedCharacters = "\"*:<>?|\\/";
}
