#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The editor's file choosers: the framework's FileChooser with a title, no
// initial file or folder and a pattern, run modally. Cancel gives nothing.
namespace FileChoosers
{
    enum class Mode
    {
        openFile,   // one existing file
        openFiles,  // one or more existing files
        saveFile,   // a file to write; the chooser warns before an existing file is overwritten
        folder,     // a folder (the pattern is only shown)
    };

    // What the user chose, in the chooser's order; empty after Cancel. Only
    // openFiles gives more than one.
    juce::Array<juce::File> chooseAll (Mode mode, const juce::String& title, const juce::String& pattern);

    // The one file or folder chosen; nothing after Cancel.
    std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::String& pattern);

    // A file to write whose name ends in `extension` (".prst"): a chosen name
    // that does not gets it added, so that the choosers that show only such
    // files list it. The chooser asked before overwriting the name chosen; a
    // file that only the longer name names is asked about here, with the
    // chooser's own question. Nothing after Cancel in either.
    std::optional<juce::File> chooseToSave (const juce::String& title, const juce::String& extension);

    // The file with `extension` added to its name, unless the name already ends
    // in it (compared without case, as the drives and choosers do).
    juce::File withExtension (const juce::File& file, const juce::String& extension);

    // Where the desktop has a chooser program of its own (zenity, kdialog) the
    // framework uses it; tests answer the framework's own chooser box instead.
    void useFrameworkChooserOnly (bool frameworkOnly);
}
