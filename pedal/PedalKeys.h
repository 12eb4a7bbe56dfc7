#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The pedal maker's USB vendor id and the identification tokens the pedal's
// firmware and boot loader expect. They are settings, not code: they live in
// "PedalKeys.xml" in the program folder and are read once, at first use.
// Token values are never logged or shown.
struct PedalKeys
{
    static constexpr int tokenLength = 59;
    static constexpr int bootLoaderTokenLength = 29;
    static constexpr const char* fileName = "PedalKeys.xml";

    unsigned short vendorId = 0;
    juce::String firstToken;      // 59 alphanumeric characters
    juce::String secondToken;     // 59 alphanumeric characters
    juce::String bootLoaderToken; // 29 alphanumeric characters

    // Reads and checks a keys file. On failure the result names the problem
    // (never a token value) and `keys` is left untouched.
    static juce::Result load (const juce::File& file, PedalKeys& keys);

    // The keys of the program folder, read on first use. `problem` (may be null)
    // receives the reason when they could not be read.
    static std::optional<PedalKeys> current (juce::String* problem = nullptr);

    // Forgets the keys read so far, so the next `current` reads the file again.
    static void reload();

    bool isValid() const;
};
