#pragma once

#include "DeviceType.h"
#include "PresetTable.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// The process-wide utility object: the program folder, the settings file
// "Config.xml" and the helpers that every subsystem shares. Created on first
// use and never destroyed.
//
// Members that belong to other subsystems are defined in those subsystems'
// libraries, so a program links only what it calls.
class AppUtility
{
public:
    static AppUtility* getInstance();

    // The folder of the running executable, with "/" separators and a trailing "/".
    juce::String getAppDirectory() const;

    // Interface language from "Config.xml": 1 Simplified Chinese, 0 English.
    int readLanguage();
    // Sets the language and rewrites "Config.xml"; false when it could not be written.
    bool writeLanguage (bool chinese);

    // The window of firmware versions that the model of `type` may be flashed with.
    // Types other than 0 to 3 leave both strings untouched.
    void readFirmwareBounds (DeviceType type, juce::String& lowest, juce::String& highest);
    void writeFirmwareBounds (DeviceType type, const juce::String& lowest, const juce::String& highest);

    // Sends preset `index` of `table` to the pedal, value by value (defined by the pedal library).
    void sendPresetToPedal (const PresetTable& table, int presetCount, int index);

    // Tests point the program folder somewhere else; an empty path restores the real one.
    static void overrideAppDirectoryForTesting (const juce::String& folder);

    std::uint32_t crcTable[256] {};
    std::int32_t languageFlag = 0;

private:
    AppUtility() = default;

    juce::File settingsFile() const;

    JUCE_DECLARE_NON_COPYABLE (AppUtility)
};
