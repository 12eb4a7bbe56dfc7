#pragma once

#include <juce_core/juce_core.h>

// A fresh program folder for one test: the utility object looks there for
// "Config.xml" and every other local file until the folder goes away.
class TempProgramFolder
{
public:
    TempProgramFolder();
    ~TempProgramFolder();

    const juce::File& folder() const noexcept { return dir; }
    juce::File file (const juce::String& relativePath) const { return dir.getChildFile (relativePath); }

    // Writes `text` byte for byte to a file below the folder.
    juce::File write (const juce::String& relativePath, const juce::String& text) const;

    // Copies a file or a folder of the real program folder (the build's runtime
    // files) into this one; one the project ships is taken from the sources.
    juce::File copyFromProgramFolder (const juce::String& relativePath) const;

private:
    juce::File dir;
};
