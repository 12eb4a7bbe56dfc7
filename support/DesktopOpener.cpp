/*
 * Opens files and web or mail links with the desktop's opener program, started as a child process
 * that receives the target as its own argument. Each target is checked first: a link needs an
 * http, https or mailto scheme with something after it, and a file must exist under an absolute
 * path. Neither may hold control characters. Tests can name another opener program.
 */
#include "DesktopOpener.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace DesktopOpener
{
    namespace
    {
        constexpr const char* systemOpener = "xdg-open";
        constexpr int reapIntervalMs = 100;

        std::mutex openerLock;
        juce::String openerOverride;

        juce::String opener()
        {
            const std::lock_guard<std::mutex> lock (openerLock);
            return openerOverride.isNotEmpty() ? openerOverride : juce::String (systemOpener);
        }

        bool hasControlCharacters (const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                if (*p < 0x20 || *p == 0x7f)
                    return true;

            return false;
        }

        bool launch (const juce::String& target)
        {
            auto process = std::make_unique<juce::ChildProcess>();

            // No output wanted: the opener's output goes nowhere.
            if (! process->start (commandFor (target), 0))
                return false;

            // The process object moves into a detached thread that polls every 100 ms until the
            // opener exits. The caller returns at once, while the ChildProcess stays alive until
            // then.
            std::thread ([p = std::move (process)]
                         {
                             while (p->isRunning())
                                 std::this_thread::sleep_for (std::chrono::milliseconds (reapIntervalMs));
                         }).detach();
            return true;
        }
    }

    bool isOpenableLink (const juce::String& link)
    {
        if (hasControlCharacters (link))
            return false;

        for (const auto* scheme : { "https://", "http://", "mailto:" })
            if (link.startsWithIgnoreCase (scheme) && link.length() > (int) std::strlen (scheme))
                return true;

        return false;
    }

    juce::StringArray commandFor (const juce::String& target)
    {
        return { opener(), target };
    }

    bool openFile (const juce::File& file)
    {
        const auto path = file.getFullPathName();

        // An absolute path starts with "/": the opener cannot take it for an option.
        if (! juce::File::isAbsolutePath (path) || ! file.existsAsFile() || hasControlCharacters (path))
            return false;

        return launch (path);
    }

    bool openLink (const juce::String& link)
    {
        return isOpenableLink (link) && launch (link);
    }

    // An empty program brings back xdg-open.
    void setOpenerForTesting (const juce::String& program)
    {
        const std::lock_guard<std::mutex> lock (openerLock);
        openerOverride = program;
    }
}
