#include "PresetFile.h"

#include "IrNameList.h"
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

    const auto size = (juce::int64) count * bytesPerValue;
    const auto read = SafeFileReader::readWhole (file, size);

    if (! read.wasOk() || (juce::int64) read.data.getSize() != size)
        return false;

    if (count == 0)
        return true;

    if (! juce::isPositiveAndBelow (preset, (int) table.size())
        || table[(size_t) preset].values.size() < (size_t) count)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (read.data.getData());
    const auto slotCount = IrNameList::getInstance()->presetSlotCount();
    auto& values = table[(size_t) preset].values;

    for (int i = 0; i < count; ++i)
    {
        // Held within the controls' ranges; the AC pedal's value 11 is kept as read.
        const auto value = (float) (std::int32_t) LittleEndian::read32 (bytes + bytesPerValue * i);
        values[(size_t) i] = PresetLimits::limitStored (i, value, slotCount);
    }

    return true;
}
