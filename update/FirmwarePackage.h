#pragma once

#include <DeviceType.h>

#include <juce_core/juce_core.h>

// Firmware packages: ZIP archives that hold a firmware image (".bin") and
// perhaps other files. Plain functions over files and bytes.
//
// A package is unpacked into a folder of its own, removed first, and only when
// every entry is safe: a plain relative name (no leading "/" or "~", no "..", "." or
// empty part, no backslash, no colon, no control character, not too long), not a link, and
// all entries together within maxUnpackedBytes (counted as they are inflated,
// whatever the archive claims); and only when every entry is whole: its bytes
// match the CRC-32 and the size the archive states for them (see
// ZipEntryCheck). Otherwise nothing is written.
namespace FirmwarePackage
{
    constexpr juce::int64 maxUnpackedBytes = 16 * 1024 * 1024;
    constexpr int maxEntries = 256;
    // The largest package that is downloaded: a package holds no more than it
    // unpacks to, stored entries included, plus its headers and directory.
    constexpr juce::int64 maxPackageBytes = maxUnpackedBytes + 1024 * 1024;
    // The longest entry name, and the longest part of one, a package may hold.
    constexpr size_t maxEntryNameBytes = 1024;
    constexpr size_t maxNamePartBytes = 255;

    // "AC_firmware_1.2.zip" or "IR_firmware_1.2.zip" (empty prefix for another
    // type); empty when the version is not a plain version.
    juce::String packageFileName (DeviceType type, const juce::String& version);

    bool isSafeEntryName (const juce::String& name);

    // Why a package was not unpacked: what the user is told.
    enum class Refusal
    {
        none,
        damaged,    // not a whole ZIP archive, or an entry that does not match what the archive states
        unusable,   // a whole archive that is no firmware package: no image, unsafe entries, too much
        notWritten, // the package's folder or one of its files cannot be written
    };

    struct Unpacked
    {
        juce::Result result = juce::Result::ok();
        Refusal refusal = Refusal::none;
        // The folder, "/" and the name of the first entry whose name contains
        // ".bin"; empty when there is none or the package was refused.
        juce::String imagePath;
    };

    Unpacked unpack (const juce::File& package, const juce::File& folder);

    // The same over a package in memory.
    Unpacked unpackFromMemory (const void* data, size_t size, const juce::File& folder);

    // Every check of the unpacking over a package in memory, each entry
    // inflated within the bound, and nothing written: the entry point for fuzzing.
    juce::Result checkInMemory (const void* data, size_t size);
}
