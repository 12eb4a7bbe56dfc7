#pragma once

#include <juce_core/juce_core.h>

// Writes every picture of the program:
// - below `programFolder`: the files the editor loads from "Image/";
// - into `builtInFolder`: the start-screen backgrounds and About pictures
//   that the build then embeds into the program.
class ArtworkGenerator
{
public:
    ArtworkGenerator (juce::File programFolder, juce::File builtInFolder, juce::String appVersion);

    // Throws std::runtime_error when a picture cannot be drawn or written.
    void writeAll() const;

    // Mock-ups of the editor window with every picture in place, for looking at the whole.
    void writePreviews (const juce::File& folder) const;

private:
    void writeControls() const;
    void writeWindowPictures() const;
    void writeGuitars() const;
    void writeBuiltIn() const;

    juce::File imageFolder() const { return programFolder.getChildFile ("Image"); }

    juce::File programFolder, builtInFolder;
    juce::String appVersion;
};
