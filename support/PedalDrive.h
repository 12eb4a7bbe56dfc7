#pragma once

#include <juce_core/juce_core.h>

// Every path to a file on the pedal's drive is built here. Names come from the
// drive itself ("FileList") and from the user, so only a plain file name that
// stays directly in the drive root is accepted, and only below a drive root that
// is an existing folder: never the current folder, never the file-system root
// (no drive found, or the pedal unplugged while a worker runs).
namespace PedalDrive
{
    // The drive root as the program keeps it: "/" separators and one trailing "/".
    // An empty text stays empty.
    juce::String normaliseRoot (const juce::String& drive);

    // An absolute path of an existing folder other than the file-system root.
    bool isUsableRoot (const juce::String& root);

    // A name that stays directly in the folder it is joined to: not empty, not "."
    // or "..", without "/", "\", NUL or other control characters.
    bool isPlainName (const juce::String& name);

    // The file `name` directly in the drive root; juce::File() (whose path is
    // empty, so nothing can be read or written through it) when the root or the
    // name is refused.
    juce::File file (const juce::String& root, const juce::String& name);

    // The full path of that file, or the empty string when it is refused.
    juce::String path (const juce::String& root, const juce::String& name);

    // A file in a folder below the drive root: `relativePath` is plain names
    // joined with "/" (a bare name is a file in the root). juce::File() when the
    // root or any of the names is refused.
    juce::File fileBelow (const juce::String& root, const juce::String& relativePath);
    juce::String pathBelow (const juce::String& root, const juce::String& relativePath);
}
