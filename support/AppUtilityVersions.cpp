// Versions, whole-file reads and firmware images.
#include "AppUtility.h"
#include "FloatToInt.h"
#include "SafeFileReader.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
    // atoi's reading (leading blanks, a sign, then digits; 0 without digits),
    // held within int instead of being undefined on overflow.
    juce::int64 leadingInteger (const juce::String& text)
    {
        // strtoll reads the text as atoi would but saturates at the long long range instead of
        // overflowing; jlimit then narrows it to int, so "99999999999" gives INT_MAX.
        const auto utf8 = text.toStdString();
        const long long value = std::strtoll (utf8.c_str(), nullptr, 10);
        return juce::jlimit<long long> (INT_MIN, INT_MAX, value);
    }

    // major * 100 + minor * 10 + patch, split at the first and the last ".".
    juce::int64 appVersionValue (const juce::String& text)
    {
        // Without a ".", both indices are -1: major comes from an empty string (0) and the whole
        // text is the patch, so "7" gives 7. With one ".", first equals last, so minor is 0: "2.5"
        // gives 205. "2.1.3" gives 213.
        const int first = text.indexOfChar ('.');
        const int last = text.lastIndexOfChar ('.');

        const auto major = leadingInteger (text.substring (0, juce::jmax (0, first)));
        const auto minor = first >= 0 && last > first ? leadingInteger (text.substring (first + 1, last)) : 0;
        const auto patch = leadingInteger (text.substring (last + 1));

        return major * 100 + minor * 10 + patch;
    }

    // The value as a single-precision float, times ten in single precision, truncated.
    int firmwareVersionCount (const juce::String& text)
    {
        // For example, "2.57" becomes about 25.7 and is truncated to 25. "2.5" also gives 25, so
        // the two compare as equal.
        const float value = (float) text.getDoubleValue();
        const float tenfold = value * 10.0f;
        return truncateToInt (tenfold);
    }

    const char* magicFor (DeviceType type)
    {
        // A type that is neither AC nor IR has no magic, so its images are taken without the
        // header check.
        if (DeviceTypes::isAc (type)) return "KAVOAC";
        if (DeviceTypes::isIr (type)) return "KAVOIR";
        return nullptr;
    }

    // The six magic bytes lie at offsets 16 to 21. The minor version is byte 10 and the major
    // version is byte 11.
    constexpr int magicOffset = 16;
    constexpr int magicLength = 6;
    constexpr int minorVersionOffset = 10;
    constexpr int majorVersionOffset = 11;
}

bool AppUtility::isVersionOlder (const juce::String& a, const juce::String& b) const
{
    return appVersionValue (a) < appVersionValue (b);
}

bool AppUtility::isShortVersionOlder (const juce::String& a, const juce::String& b) const
{
    return firmwareVersionCount (a) < firmwareVersionCount (b);
}

bool AppUtility::isFirmwareVersionAllowed (DeviceType type, const juce::String& version)
{
    juce::String lowest, highest;
    readFirmwareBounds (type, lowest, highest);

    // A type outside IR and AC leaves both bounds empty, and so does a settings file without a
    // window. In both cases every version is refused.
    if (lowest.isEmpty() || highest.isEmpty())
        return false;

    const auto count = firmwareVersionCount (version);
    // Both bounds are allowed. With a window of "2.0" to "2.5", version "2.5" (25) passes and
    // "2.6" (26) does not.
    return firmwareVersionCount (lowest) <= count && count <= firmwareVersionCount (highest);
}

std::unique_ptr<std::uint8_t[]> AppUtility::readWholeFile (const juce::String& path, juce::int64& size,
                                                           juce::int64 maxBytes) const
{
    // The flag is not needed here, because a null result alone signals failure.
    bool ignored = true;
    return readWholeFileChecked (path, size, ignored, maxBytes);
}

std::unique_ptr<std::uint8_t[]> AppUtility::readWholeFileChecked (const juce::String& path, juce::int64& size, bool& ok,
                                                                  juce::int64 maxBytes) const
{
    // A maxBytes above 1 GiB is cut down to 1 GiB, and a negative one is raised to 0.
    const auto limit = juce::jlimit<juce::int64> (0, maxWholeFileBytes, maxBytes);
    const auto read = juce::File::isAbsolutePath (path) ? SafeFileReader::readWhole (juce::File (path), limit)
                                                        : SafeFileReader::Result();

    // size is written whenever the reader learned the file's size, so the caller sees it even when
    // the read was refused.
    if (read.fileSize >= 0)
        size = read.fileSize;

    // Nothing to read, or more than the caller's format can hold.
    if (! read.wasOk() || read.data.isEmpty())
    {
        ok = false;
        return nullptr;
    }

    // With nothrow, a buffer that cannot be allocated gives null and ok false instead of throwing.
    std::unique_ptr<std::uint8_t[]> data (new (std::nothrow) std::uint8_t[read.data.getSize()]);

    if (data == nullptr)
    {
        ok = false;
        return nullptr;
    }

    std::memcpy (data.get(), read.data.getData(), read.data.getSize());
    return data;
}

std::unique_ptr<std::uint8_t[]> AppUtility::readFirmwareImage (const juce::String& path, DeviceType type,
                                                               juce::String& version, bool& mismatch,
                                                               juce::int64& size) const
{
    // mismatch doubles as the read's ok flag. A file that cannot be read sets it false, so the
    // caller can tell a read failure from a wrong image. The header check below is what sets it
    // true.
    auto data = readWholeFileChecked (path, size, mismatch);

    if (data == nullptr)
        return nullptr;

    return firmwarePayload (data.get(), size, type, version, mismatch);
}

std::unique_ptr<std::uint8_t[]> AppUtility::firmwarePayload (const std::uint8_t* image, juce::int64 size, DeviceType type,
                                                             juce::String& version, bool& mismatch)
{
    // No data, or fewer bytes than the 48-byte header, counts as a mismatch.
    if (image == nullptr || size < firmwareHeaderSize)
    {
        mismatch = true;
        return nullptr;
    }

    if (const auto* magic = magicFor (type))
    {
        if (std::memcmp (image + magicOffset, magic, magicLength) != 0)
        {
            mismatch = true;
            return nullptr;
        }
    }

    // Byte 11 and then byte 10 form "major.minor", so bytes 2 and 5 give "2.5".
    version = juce::String ((int) image[majorVersionOffset]) + "." + juce::String ((int) image[minorVersionOffset]);

    // A file of exactly 48 bytes yields a zero-length payload. The buffer is still non-null, and
    // the copy is skipped.
    const auto payloadSize = (size_t) (size - firmwareHeaderSize);
    std::unique_ptr<std::uint8_t[]> payload (new std::uint8_t[payloadSize]);

    if (payloadSize > 0)
        std::memcpy (payload.get(), image + firmwareHeaderSize, payloadSize);

    return payload;
}
