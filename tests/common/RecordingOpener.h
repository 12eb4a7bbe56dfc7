#pragma once

#include <DesktopOpener.h>

#include <juce_core/juce_core.h>

#include <chrono>
#include <thread>

// A stand-in for the desktop's opener that records its arguments,
// NUL-separated, in the file "args" beside itself.
class RecordingOpener
{
public:
    RecordingOpener()
    {
        folder.createDirectory();
        script.replaceWithText ("#!/bin/sh\n"
                                "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$(dirname \"$0\")/args.part\"\n"
                                "mv \"$(dirname \"$0\")/args.part\" \"$(dirname \"$0\")/args\"\n",
                                false, false, "\n");
        script.setExecutePermission (true);
        DesktopOpener::setOpenerForTesting (script.getFullPathName());
    }

    ~RecordingOpener()
    {
        DesktopOpener::setOpenerForTesting ({});
        folder.deleteRecursively();
    }

    // The arguments the stand-in was started with; empty when it was not started in time.
    juce::StringArray arguments() const
    {
        const auto record = folder.getChildFile ("args");

        for (int i = 0; i < 400 && ! record.existsAsFile(); ++i)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        juce::MemoryBlock bytes;
        record.loadFileAsData (bytes);
        juce::StringArray args;
        const auto* data = static_cast<const char*> (bytes.getData());

        for (size_t start = 0, i = 0; i < bytes.getSize(); ++i)
            if (data[i] == 0)
            {
                args.add (juce::String::fromUTF8 (data + start, (int) (i - start)));
                start = i + 1;
            }

        return args;
    }

    // The one target the stand-in was given (a link or a file); empty when it was not started in time.
    juce::String link() const { return arguments()[0]; }

    bool wasStarted() const { return folder.getChildFile ("args").existsAsFile(); }

    juce::File folder { juce::File::createTempFile ("kavo-opener") };
    juce::File script { folder.getChildFile ("opener") };
};
