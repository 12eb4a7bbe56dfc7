#pragma once

#include <juce_core/juce_core.h>

// The addresses the editor talks to or opens for the user: settings, not code.
// They live in "Services.xml" in the program folder and are read once, at first
// use. A missing or malformed file leaves every address empty, and what needs
// one then fails with a message that names the problem.
struct ServiceSettings
{
    static constexpr const char* fileName = "Services.xml";

    // Scheme and host (and port) of the app-info service, without a path.
    juce::String appInfoBase;
    // Further hosts firmware packages may come from, besides the app-info host.
    juce::StringArray downloadHosts;
    // The maker's home page.
    juce::String website;
    // The feedback e-mail address (without "mailto:").
    juce::String feedbackAddress;

    // Reads a settings file. On failure the result names the problem and
    // `settings` is left untouched.
    static juce::Result load (const juce::File& file, ServiceSettings& settings);

    // The settings of the program folder, read on first use; empty ones when the
    // file could not be read, with the reason in `problem` (may be null).
    static ServiceSettings current (juce::String* problem = nullptr);

    // Forgets the settings read so far, so the next `current` reads the file again.
    static void reload();
};
