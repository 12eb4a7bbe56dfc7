/*
 * Encodes and decodes the pedal's presets file and its footswitch parameter file, and moves one
 * preset between the preset table and the edit buffer. The presets file is a run of fixed-size
 * records, one per preset. Each record holds the preset's values as little-endian floats followed
 * by one reserved 32-bit word. layoutFor picks the record count and length by device type, and
 * readers and writers check sizes against fileSizeFor. Reads go through SafeFileReader and writes
 * through SafeFileWriter, and a path that is not absolute becomes a default juce::File.
 */
#include "PedalPresetFiles.h"

#include "LittleEndian.h"

#include <SafeFileReader.h>
#include <SafeFileWriter.h>

namespace
{
    constexpr int wordBytes = 4;

    // Each value takes one word, and the reserved word follows: with 10 values a record is 44
    // bytes.
    int recordBytes (int valuesPerPreset) { return (valuesPerPreset + 1) * wordBytes; }

    bool holdsPreset (const PresetTable& table, int preset, int valuesPerPreset)
    {
        // True when the preset exists and holds at least the values one record needs. Longer value
        // lists pass too.
        return juce::isPositiveAndBelow (preset, (int) table.size())
            && table[(size_t) preset].values.size() >= (size_t) valuesPerPreset;
    }

    juce::File fileFor (const juce::String& path)
    {
        // A relative or empty path gives a default juce::File, which has no path, rather than one
        // resolved against the working directory.
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }

    PedalPresetFiles::ReadProblem problemOf (SafeFileReader::Problem problem)
    {
        // A file over the size cap counts as damaged. A link, a special file or a read error
        // counts as unreadable.
        switch (problem)
        {
            case SafeFileReader::Problem::none:         return PedalPresetFiles::ReadProblem::none;
            case SafeFileReader::Problem::missing:      return PedalPresetFiles::ReadProblem::missing;
            case SafeFileReader::Problem::tooLarge:     return PedalPresetFiles::ReadProblem::damaged;
            case SafeFileReader::Problem::notPlainFile:
            case SafeFileReader::Problem::unreadable:   return PedalPresetFiles::ReadProblem::unreadable;
        }

        // This is reached only for a value outside the enumerators, which is taken as unreadable.
        return PedalPresetFiles::ReadProblem::unreadable;
    }
}

namespace PedalPresetFiles
{
    bool layoutFor (DeviceType type, int& presetCount, int& valuesPerPreset)
    {
        // AC is tested before IR. For any other type the outputs are left unchanged and the result
        // is false.
        if (DeviceTypes::isAc (type))
        {
            presetCount = PresetLayout::acPresetCount;
            valuesPerPreset = PresetLayout::acValuesPerPreset;
            return true;
        }

        if (DeviceTypes::isIr (type))
        {
            presetCount = PresetLayout::irPresetCount;
            valuesPerPreset = PresetLayout::irValuesPerPreset;
            return true;
        }

        return false;
    }

    juce::int64 fileSizeFor (int presetCount, int valuesPerPreset)
    {
        // The size is computed in 64 bits, so large counts cannot overflow an int.
        return (juce::int64) presetCount * recordBytes (valuesPerPreset);
    }

    std::optional<PresetTable> decodePresets (const void* data, size_t size, int presetCount, int valuesPerPreset,
                                              int slotCount)
    {
        // Only the exact size is accepted, so a file one byte short or long decodes to nothing
        // rather than to a partial table.
        if (data == nullptr || presetCount <= 0 || valuesPerPreset <= 0
            || (juce::int64) size != fileSizeFor (presetCount, valuesPerPreset))
            return std::nullopt;

        const auto* bytes = static_cast<const std::uint8_t*> (data);
        PresetTable table ((size_t) presetCount);

        for (int p = 0; p < presetCount; ++p)
        {
            const auto* record = bytes + (size_t) p * (size_t) recordBytes (valuesPerPreset);
            auto& values = table[(size_t) p].values;
            values.resize ((size_t) valuesPerPreset);

                // Each stored float passes through PresetLimits with its value index and the slot
                // count before it enters the table.
                for (int i = 0; i < valuesPerPreset; ++i)
                values[(size_t) i] = PresetLimits::limitStored (i, LittleEndian::readFloat (record + wordBytes * i), slotCount);
        }

        return table;
    }

    juce::MemoryBlock encodePresets (const PresetTable& table, int presetCount, int valuesPerPreset,
                                     int currentPreset, const EditBuffer& editBuffer)
    {
        // The block starts zero-filled, so a preset beyond the table is written as all zeros with
        // a zero reserved word.
        juce::MemoryBlock block ((size_t) fileSizeFor (presetCount, valuesPerPreset), true);
        auto* bytes = static_cast<std::uint8_t*> (block.getData());

        for (int p = 0; p < presetCount; ++p)
        {
            auto* record = bytes + (size_t) p * (size_t) recordBytes (valuesPerPreset);
            const auto* entry = p < (int) table.size() ? &table[(size_t) p] : nullptr;

            for (int i = 0; i < valuesPerPreset; ++i)
            {
                int value = 0;

                // The current preset takes its first editBufferSize values from the edit buffer,
                // so unsaved edits reach the file. Its remaining values come from the table, and
                // values the table lacks are 0.
                if (p == currentPreset && i < editBufferSize)
                    value = editBuffer[(size_t) i];
                else if (entry != nullptr && (size_t) i < entry->values.size())
                    value = presetValueToInt (entry->values[(size_t) i]);

                // Each value is an integer written as a float, the form the decoder reads back.
                LittleEndian::writeFloat (record + wordBytes * i, (float) value);
            }

            // The reserved word is written back as the table holds it.
            LittleEndian::write32 (record + wordBytes * valuesPerPreset, entry != nullptr ? entry->reserved : 0u);
        }

        return block;
    }

    std::optional<FunPara> decodeFunPara (const void* data, size_t size)
    {
        // Shorter data is refused. Only the start of longer data is copied.
        if (data == nullptr || size < (size_t) funParaBytes)
            return std::nullopt;

        FunPara funPara {};
        std::memcpy (funPara.data(), data, funPara.size());
        return funPara;
    }

    bool readPedalFiles (const juce::String& presetsPath, const juce::String& footswitchPath, DeviceType type,
                         int& presetCount, int& valuesPerPreset, PresetTable& table, FunPara& funPara,
                         ReadFailure* failure)
    {
        ReadFailure ignored;
        // A caller may pass no failure record, and a local one then takes the bookkeeping.
        auto& why = failure != nullptr ? *failure : ignored;
        // The presets file is named until its read succeeds, so a failure names the file it came
        // from.
        why = { fileFor (presetsPath).getFileName(), ReadProblem::none };

        const auto presets = SafeFileReader::readWhole (fileFor (presetsPath), maxPresetsFileBytes);

        // Nothing read (a file larger than any presets file is read no further: it has the wrong size).
        if (! presets.wasOk() && presets.problem != SafeFileReader::Problem::tooLarge)
        {
            why.problem = problemOf (presets.problem);
            return false;
        }

        // An empty presets file counts as damaged, not as missing.
        if (presets.wasOk() && presets.data.isEmpty())
        {
            why.problem = ReadProblem::damaged;
            return false;
        }

        // For AC and IR types the counts reach the caller here, even when the decode below then
        // fails.
        layoutFor (type, presetCount, valuesPerPreset);

        auto decoded = decodePresets (presets.data.getData(), presets.data.getSize(), presetCount, valuesPerPreset);

        if (! decoded)
        {
            why.problem = ReadProblem::damaged;
            return false;
        }

        // The table is replaced before the footswitch file is read. A later failure therefore
        // returns false with the new table already in place.
        table = std::move (*decoded);

        if (footswitchPath.isEmpty())
        {
            // With no footswitch path the presets alone make a success, and funPara is left as it
            // was.
            why = {};
            return true;
        }

        // Bytes past the sixth are ignored, so none past it is read.
        why.fileName = fileFor (footswitchPath).getFileName();
        const auto footswitch = SafeFileReader::readStart (fileFor (footswitchPath), funParaBytes);

        if (! footswitch.wasOk())
        {
            why.problem = problemOf (footswitch.problem);
            return false;
        }

        const auto bytes = decodeFunPara (footswitch.data.getData(), footswitch.data.getSize());

        // The current preset indexes the table and the preset list: one beyond
        // the presets makes the file as unusable as a short one.
        if (! bytes || (*bytes)[0] >= presetCount)
        {
            // On any failure funPara keeps its previous contents.
            why.problem = ReadProblem::damaged;
            return false;
        }

        funPara = *bytes;
        why = {};
        return true;
    }

    SafeFileWriter::Outcome writeParaFile (const juce::String& path, DeviceType type, const PresetTable& table,
                                           int currentPreset, const EditBuffer& editBuffer, int& valuesPerPreset)
    {
        int presetCount = 0, values = 0;

        if (! layoutFor (type, presetCount, values))
            return SafeFileWriter::Outcome::notWritten ("No pedal is connected");

        // The caller learns the record length only when the device type is known.
        valuesPerPreset = values;

        // A table of another length would shift or drop records, so nothing is written until every
        // preset has been read.
        if ((int) table.size() != presetCount)
            return SafeFileWriter::Outcome::notWritten ("The presets of the pedal have not been read");

        return SafeFileWriter::replaceWithData (fileFor (path),
                                                encodePresets (table, presetCount, values, currentPreset, editBuffer));
    }

    bool readCurrentPreset (const juce::String& path, DeviceType type, int currentPreset, PresetTable& table)
    {
        int presetCount = 0, valuesPerPreset = 0;

        if (! layoutFor (type, presetCount, valuesPerPreset))
            return false;

        // The read is capped at the exact expected size, so a larger file is not read in full.
        const auto read = SafeFileReader::readWhole (fileFor (path), fileSizeFor (presetCount, valuesPerPreset));

        // Both the file and the table must be complete, and only then is the one record
        // overwritten.
        if (! read.wasOk() || (juce::int64) read.data.getSize() != fileSizeFor (presetCount, valuesPerPreset)
            || currentPreset >= presetCount || ! holdsPreset (table, currentPreset, valuesPerPreset))
            return false;

        const auto* record = static_cast<const std::uint8_t*> (read.data.getData())
                           + (size_t) currentPreset * (size_t) recordBytes (valuesPerPreset);
        auto& values = table[(size_t) currentPreset].values;

        // Only the current preset's values are replaced. Values past valuesPerPreset and the
        // reserved word stay as they were.
        for (int i = 0; i < valuesPerPreset; ++i)
            values[(size_t) i] = PresetLimits::limitStored (i, LittleEndian::readFloat (record + wordBytes * i));

        return true;
    }

    juce::MemoryBlock encodeFunPara (const FunPara& funPara)
    {
        // The parameter bytes are written as they are, with no header.
        return { funPara.data(), funPara.size() };
    }

    SafeFileWriter::Outcome writeFunParaFile (const juce::String& path, const FunPara& funPara)
    {
        return SafeFileWriter::replaceWithData (fileFor (path), encodeFunPara (funPara));
    }

    bool loadEditBuffer (const PresetTable& table, int preset, int valuesPerPreset, EditBuffer& editBuffer)
    {
        // The edit buffer must have room for every value. Its entries past valuesPerPreset keep
        // what they held.
        if (valuesPerPreset < 0 || valuesPerPreset > editBufferSize || ! holdsPreset (table, preset, valuesPerPreset))
            return false;

        const auto& values = table[(size_t) preset].values;

        for (int i = 0; i < valuesPerPreset; ++i)
            editBuffer[(size_t) i] = presetValueToInt (values[(size_t) i]);

        return true;
    }

    bool storeEditBuffer (PresetTable& table, int preset, int valuesPerPreset, const EditBuffer& editBuffer)
    {
        if (valuesPerPreset < 0 || valuesPerPreset > editBufferSize
            || ! juce::isPositiveAndBelow (preset, (int) table.size()))
            return false;

        auto& values = table[(size_t) preset].values;
        // The value list grows to valuesPerPreset when shorter but never shrinks, so extra values
        // survive.
        values.resize (juce::jmax (values.size(), (size_t) valuesPerPreset));

        // The edit buffer's integers go back as floats, the reverse direction of loadEditBuffer.
        for (int i = 0; i < valuesPerPreset; ++i)
            values[(size_t) i] = (float) editBuffer[(size_t) i];

        return true;
    }
}
