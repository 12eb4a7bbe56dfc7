#pragma once

#include "DeviceType.h"
#include "PresetTable.h"
#include "SafeFileWriter.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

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

    //==========================================================================
    // Versions and firmware images

    // App versions "major.minor.patch", compared as major * 100 + minor * 10 + patch.
    bool isVersionOlder (const juce::String& a, const juce::String& b) const;
    // Firmware versions "major.minor", compared as their value times ten, truncated.
    bool isShortVersionOlder (const juce::String& a, const juce::String& b) const;
    // The version lies within the window "Config.xml" gives the model of `type` (bounds inclusive).
    bool isFirmwareVersionAllowed (DeviceType type, const juce::String& version);

    // The whole file in a new buffer, or null for a missing, empty, unreadable or
    // too large file. `size` receives the file's size once it could be opened.
    // Only a regular file is read: links, named pipes, devices and folders are
    // refused without waiting (see SafeFileReader). `maxBytes` is the largest
    // file the caller's format can have; a larger one is refused.
    static constexpr juce::int64 maxWholeFileBytes = juce::int64 (1) << 30;
    std::unique_ptr<std::uint8_t[]> readWholeFile (const juce::String& path, juce::int64& size,
                                                   juce::int64 maxBytes = maxWholeFileBytes) const;
    // The same; `ok` is set to false whenever null is returned (and never set to true).
    std::unique_ptr<std::uint8_t[]> readWholeFileChecked (const juce::String& path, juce::int64& size, bool& ok,
                                                          juce::int64 maxBytes = maxWholeFileBytes) const;

    // Opens a firmware image: checks its header against the model of `type` and
    // returns the payload behind the 48-byte header. `size` receives the whole
    // file's size, `version` the image's version when accepted, `mismatch` true
    // for a file that was read but is not an image for this pedal.
    static constexpr int firmwareHeaderSize = 48;
    std::unique_ptr<std::uint8_t[]> readFirmwareImage (const juce::String& path, DeviceType type,
                                                       juce::String& version, bool& mismatch,
                                                       juce::int64& size) const;
    // The same check of an image's bytes already in memory.
    static std::unique_ptr<std::uint8_t[]> firmwarePayload (const std::uint8_t* image, juce::int64 size, DeviceType type,
                                                            juce::String& version, bool& mismatch);

    //==========================================================================
    // File fingerprint and IR names

    // The standard CRC-32 of a block of 1024 bytes.
    std::uint32_t crc32Of1024Bytes (const std::uint8_t* block);
    // The CRC-32 of a file's first 1024 bytes, zero-filled; 1 for a file without
    // data (or no regular file). Only those bytes are read, whatever the file's size.
    std::uint32_t fileCrc32 (const juce::String& path);

    // Replaces every character the pedal cannot take by a random letter and then
    // appends a random digit; true when nothing had to be replaced.
    bool sanitiseIrName (juce::String name, juce::String* result) const;
    // The same with the caller's generator (tests seed it).
    bool sanitiseIrName (juce::String name, juce::String* result, juce::Random& random) const;

    //==========================================================================
    // IR conversion to the pedal's format (defined by the IR library)

    // Converts any WAV file into a pedal IR file (48000 Hz, 24-bit, mono, at most
    // 9216 samples). True only when the destination was written.
    bool convertToPedalIr (const juce::String& source, const juce::String& destination);
    // Decodes the source's first channel, resamples it to `sampleRate` and writes
    // it as a WAV file into `wav` (in memory: no file that others could swap).
    // At most the samples a pedal IR can hold are made. False for a source that is
    // not a WAV file the program can decode safely.
    bool convertWavFile (const juce::File& source, juce::MemoryBlock& wav,
                         int numChannels, int bitsPerSample, double sampleRate);
    // Writes the pedal IR file for the samples of the WAV file in `wav`, safely
    // (see SafeFileWriter): a file that has taken its place on the drive without
    // the drive confirming it is told apart from one that was not written.
    SafeFileWriter::Outcome writePedalIrWav (const juce::MemoryBlock& wav, const juce::File& destination);

    // Tests act while a job converts a file: the hook is called on the
    // converting thread as every conversion by convertWavFile begins, and may
    // wait there. None by default; an empty function removes it.
    static void setConversionHookForTesting (std::function<void()> hook);

    //==========================================================================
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
