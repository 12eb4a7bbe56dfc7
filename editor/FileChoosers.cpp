#include "FileChoosers.h"

#include <atomic>

namespace FileChoosers
{
    namespace
    {
        std::atomic<bool> frameworkChooserOnly { false };
    }

    std::optional<juce::File> choose (Mode mode, const juce::String& title, const juce::String& pattern)
    {
        juce::FileChooser chooser (title, juce::File(), pattern, ! frameworkChooserOnly.load());

        const auto chosen = mode == Mode::openFile ? chooser.browseForFileToOpen()
                                                   : chooser.browseForFileToSave (true);

        if (! chosen)
            return std::nullopt;

        return chooser.getResult();
    }

    void useFrameworkChooserOnly (bool frameworkOnly)
    {
        frameworkChooserOnly = frameworkOnly;
    }
}
