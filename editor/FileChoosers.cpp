/*
 * Wraps JUCE's FileChooser for the editor. Every request builds a fresh chooser, whose
 * native-or-framework choice comes from one process-wide flag, runs the modal browse call that
 * matches the mode and returns its results, which are empty when the user cancels. choose narrows
 * the results to the first one. chooseToSave builds on choose by adding the extension and asking
 * before an overwrite when that gives a different name that already exists. The flag can be
 * changed at any time and takes effect from the next chooser built.
 */
#include "FileChoosers.h"

#include <atomic>

namespace FileChoosers
{
    namespace
    {
        // Atomic, so it can be set on one thread while another builds a chooser. False lets the
        // desktop's own chooser be used.
        std::atomic<bool> frameworkChooserOnly { false };

        bool browse (juce::FileChooser& chooser, Mode mode)
        {
            switch (mode)
            {
                case Mode::openFile:  return chooser.browseForFileToOpen();
                case Mode::openFiles: return chooser.browseForMultipleFilesToOpen();
                case Mode::saveFile:  return chooser.browseForFileToSave (true);
                case Mode::folder:    return chooser.browseForDirectory();
            }

            return false;
        }
    }

    juce::Array<juce::File> chooseAll (Mode mode, const juce::String& title, const juce::String& pattern)
    {
        // The fourth argument asks for the native dialog, so it is the inverse of the flag.
        juce::FileChooser chooser (title, juce::File(), pattern, ! frameworkChooserOnly.load());

        if (! browse (chooser, mode))
            return {};

        return chooser.getResults();
    }

    std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::String& pattern)
    {
        const auto chosen = chooseAll (mode, title, pattern);

        if (chosen.isEmpty())
            return std::nullopt;

        return chosen.getFirst();
    }

    juce::File withExtension (const juce::File& file, const juce::String& extension)
    {
        if (file.getFileName().endsWithIgnoreCase (extension))
            return file;

        return file.getSiblingFile (file.getFileName() + extension);
    }

    std::optional<juce::File> chooseToSave (const juce::String& title, const juce::String& extension)
    {
        const auto chosen = choose (Mode::saveFile, title, "*" + extension);

        if (! chosen)
            return std::nullopt;

        const auto file = withExtension (*chosen, extension);

        // Either the name already had the extension, and the chooser itself asked about it, or the
        // longer name names no file yet. Only a new name that exists reaches the question below.
        if (file == *chosen || ! file.exists())
            return file;

        // The framework chooser's own words, as it asks about the name chosen.
        const auto overwrite = juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                                                   TRANS ("File already exists"),
                                                                   TRANS ("There's already a file called: FLNM")
                                                                       .replace ("FLNM", file.getFullPathName())
                                                                       + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                                                   TRANS ("Overwrite"), TRANS ("Cancel"));
        // Cancel here gives nothing, just as a Cancel in the chooser does.
        if (! overwrite)
            return std::nullopt;

        return file;
    }

    void useFrameworkChooserOnly (bool frameworkOnly)
    {
        frameworkChooserOnly = frameworkOnly;
    }
}
