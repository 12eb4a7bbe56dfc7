#include "PresetFile.h"

#include "LittleEndian.h"

#include <SafeFileWriter.h>

namespace
{
    constexpr int bytesPerValue = 4;
}

juce::MemoryBlock encodePresetFile (int count, const std::int32_t* values)
{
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

bool readPresetFile (const juce::File& file, int preset, int count, PresetTable& table)
{
    if (count < 0 || file.getFullPathName().isEmpty())
        return false;

    juce::FileInputStream stream (file);

    if (! stream.openedOk() || file.getSize() != (juce::int64) count * bytesPerValue)
        return false;

    if (count == 0)
        return true;

    if (! juce::isPositiveAndBelow (preset, (int) table.size())
        || table[(size_t) preset].values.size() < (size_t) count)
        return false;

    juce::MemoryBlock block ((size_t) count * bytesPerValue, true);

    if (stream.read (block.getData(), (int) block.getSize()) != (int) block.getSize())
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (block.getData());
    auto& values = table[(size_t) preset].values;

    for (int i = 0; i < count; ++i)
        values[(size_t) i] = (float) (std::int32_t) LittleEndian::read32 (bytes + bytesPerValue * i);

    return true;
}
