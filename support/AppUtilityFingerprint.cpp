// The CRC-32 fingerprint of IR files and the IR-name sanitiser.
#include "AppUtility.h"
#include "SafeFileReader.h"

#include <mutex>

namespace
{
    constexpr int fingerprintBlock = 1024;
    constexpr std::uint32_t noDataFingerprint = 1;

    // The characters a name on the pedal may hold; everything else is replaced.
    bool isAllowedInIrName (juce::juce_wchar c)
    {
        return (c >= 0x20 && c <= 0x21)
            || (c >= 0x23 && c <= 0x2E)
            || (c >= 0x30 && c <= 0x39)
            || c == 0x3D
            || (c >= 0x3F && c <= 0x5A)
            || (c >= 0x5E && c <= 0x7B)
            || (c >= 0x7D && c <= 0x7E);
    }
}

std::uint32_t AppUtility::crc32Of1024Bytes (const std::uint8_t* block)
{
    // The reflected table of the standard CRC-32; the same every time, so it is filled once.
    static std::once_flag tableFilled;
    std::call_once (tableFilled, [this]
    {
        for (std::uint32_t i = 0; i < 256; ++i)
        {
            auto c = i;

            for (int k = 0; k < 8; ++k)
                c = (c & 1u) != 0 ? (c >> 1) ^ 0xEDB88320u : c >> 1;

            crcTable[i] = c;
        }
    });

    std::uint32_t h = 0xFFFFFFFFu;

    for (int i = 0; i < fingerprintBlock; ++i)
        h = (h >> 8) ^ crcTable[(h ^ block[i]) & 0xFFu];

    return h ^ 0xFFFFFFFFu;
}

std::uint32_t AppUtility::fileCrc32 (const juce::String& path)
{
    if (! juce::File::isAbsolutePath (path))
        return noDataFingerprint;

    // Only the block that is hashed is read: a file of any size costs 1024 bytes.
    const auto start = SafeFileReader::readStart (juce::File (path), fingerprintBlock);

    if (! start.wasOk() || start.data.isEmpty())
        return noDataFingerprint;

    std::uint8_t block[fingerprintBlock] {};
    std::memcpy (block, start.data.getData(), start.data.getSize());
    return crc32Of1024Bytes (block);
}

bool AppUtility::sanitiseIrName (juce::String name, juce::String* result) const
{
    juce::Random random (juce::Time::currentTimeMillis());
    return sanitiseIrName (std::move (name), result, random);
}

bool AppUtility::sanitiseIrName (juce::String name, juce::String* result, juce::Random& random) const
{
    juce::String out;
    out.preallocateBytes ((size_t) name.length() + 2);
    bool replaced = false;

    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;

        if (isAllowedInIrName (c))
        {
            out << juce::String::charToString (c);
        }
        else
        {
            // One of "^", "_", "`", "a" to "z" ("{" when the draw rounds to 1.0).
            const auto letter = (int) (random.nextFloat() * 29.0f + 94.0f);
            out << juce::String::charToString ((juce::juce_wchar) letter);
            replaced = true;
        }
    }

    if (replaced)
        out << juce::String ((int) (random.nextFloat() * 9.0f + 1.0f));

    if (result != nullptr)
        *result = out;

    return ! replaced;
}
