/*
 * Reads and writes one-preset files, one 32-bit little-endian word per value. encodePresetFile
 * lays out the words and writePresetFile passes them to SafeFileWriter. readPresetFile reads
 * through SafeFileReader, and decodePresetFile checks the exact size and holds each value within
 * its range before the values are copied into the table row.
 */
#include "PresetFile.h"

#include "LittleEndian.h"
#include "PresetLimits.h"

#include <SafeFileReader.h>
#include <SafeFileWriter.h>

namespace
{
    constexpr int bytesPerValue = 4;
}

juce::MemoryBlock encodePresetFile (int count, const std::int32_t* values)
{
    // A negative count gives an empty block rather than a huge size_t, and the loop below then
    // does not run.
    juce::MemoryBlock block ((size_t) juce::jmax (0, count) * bytesPerValue, true);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    for (int i = 0; i < count; ++i)
        LittleEndian::write32 (bytes + bytesPerValue * i, (std::uint32_t) values[i]);

    return block;
}

juce::Result writePresetFile (const juce::File& file, int count, const std::int32_t* values)
{
    return SafeFileWriter::replaceWithData (file, encodePresetFile (count, values));
}

std::optional<std::vector<float>> decodePresetFile (const void* data, size_t size, int count, int slotCount)
{
    // The size must match exactly; for example, 13 values need 52 bytes.
    if (count < 0 || size != (size_t) count * bytesPerValue || (data == nullptr && size > 0))
        return std::nullopt;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    std::vector<float> values ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        // Held within the controls' ranges; the AC pedal's value 11 is kept as read.
        const auto value = (float) (std::int32_t) LittleEndian::read32 (bytes + bytesPerValue * i);
        values[(size_t) i] = PresetLimits::limitStored (i, value, slotCount);
    }

    return values;
}

bool readPresetFile (const juce::File& file, int preset, int count, PresetTable& table)
{
    if (count < 0 || file.getFullPathName().isEmpty())
        return false;

    const auto read = SafeFileReader::readWhole (file, (juce::int64) count * bytesPerValue);

    if (! read.wasOk())
        return false;

    const auto values = decodePresetFile (read.data.getData(), read.data.getSize(), count, PresetLimits::maxLibrarySlots);

    if (! values)
        return false;

    // With zero values, an empty file succeeds and leaves the table untouched, whatever the
    // preset.
    if (count == 0)
        return true;

    if (! juce::isPositiveAndBelow (preset, (int) table.size())
        || table[(size_t) preset].values.size() < (size_t) count)
        return false;

    // Only the row's first count values are overwritten; any extra values stay as they were.
    std::copy (values->begin(), values->end(), table[(size_t) preset].values.begin());
    return true;
}
