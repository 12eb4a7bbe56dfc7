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

    // Where the desktop has a chooser program of its own (zenity, kdialog) the
    // framework uses it; tests answer the framework's own chooser box instead.
    void useFrameworkChooserOnly (bool frameworkOnly);
}
