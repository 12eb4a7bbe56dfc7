#include "FileChoosers.h"

#include <atomic>

namespace FileChoosers
{
    namespace
    {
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

    void useFrameworkChooserOnly (bool frameworkOnly)
    {
        frameworkChooserOnly = frameworkOnly;
    }
}
