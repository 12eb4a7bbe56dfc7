#pragma once

#include "PresetLimits.h"

#include <DeviceType.h>
#include <PresetTable.h>
#include <SafeFileWriter.h>

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>

// The footswitch settings of "FunPara.inf": 0 the current preset, 1 the tap
// function, 2 the hold function, 3 to 5 kept as read.
using FunPara = std::array<std::uint8_t, 6>;

// The current preset as it is edited, as whole numbers; the first values-per-preset entries are in use.
constexpr int editBufferSize = 13;
using EditBuffer = std::array<std::int32_t, editBufferSize>;

// "Para.inf" (all presets; an all-presets "*.prst" file has the same bytes) and
// "FunPara.inf" at the root of the pedal's drive.
//
// "Para.inf" is one record per preset: the preset's values as little-endian
// 32-bit floats holding whole numbers, then one word written as 0 and ignored
// when read. AC pedal: 15 records of 13 values (840 bytes); IR pedal: 40
// records of 11 values (1920 bytes). A file is accepted only at exactly the
// size of the connected model.
//
// The functions below do the work of the editor controller's file operations;
// its members are passed in by reference, so each of its operations is one call.
namespace PedalPresetFiles
{
    constexpr const char* paraFileName = "Para.inf";
    constexpr const char* funParaFileName = "FunPara.inf";

    // Translation keys of the messages these operations lead to.
    constexpr const char* readFailedKey = "get_param_failed_from_dev";
    constexpr const char* notMatchingKey = "Load_file_not_match";
    constexpr const char* notMatchingTitleKey = "Err";

    // The model's number of presets and of values per preset; false, with both
    // left as they are, for a type that is not a pedal (0 to 3).
    bool layoutFor (DeviceType type, int& presetCount, int& valuesPerPreset);
    juce::int64 fileSizeFor (int presetCount, int valuesPerPreset);

    // The largest presets file of any model, and the size of "FunPara.inf".
    constexpr juce::int64 maxPresetsFileBytes = 1920;
    constexpr int funParaBytes = 6;

    // The table held by a file's bytes; nothing unless the size is exactly right.
    // Every value is held within its control's range and the slot within a
    // library of `slotCount` slots (see PresetLimits::limitStored): the files
    // come from the drive and from the user, and a wild value must reach
    // neither the controls nor the pedal. The AC pedal's value 11 is kept as read.
    std::optional<PresetTable> decodePresets (const void* data, size_t size, int presetCount, int valuesPerPreset,
                                              int slotCount = PresetLimits::maxLibrarySlots);

    // "FunPara.inf": its first six bytes; nothing for fewer.
    std::optional<FunPara> decodeFunPara (const void* data, size_t size);

    // Why a presets or footswitch file was refused.
    enum class ReadProblem
    {
        none,
        missing,     // no such file
        unreadable,  // not a plain file (a link, a named pipe, a folder...), or it cannot be read
        damaged      // not the model's size, a footswitch file too short or naming a preset the pedal lacks
    };

    struct ReadFailure
    {
        juce::String fileName;  // the file's name, without its folder; empty when all was read
        ReadProblem problem = ReadProblem::none;
    };

    // The file's bytes: every preset as the table holds it, truncated to whole
    // numbers, except `currentPreset`, taken from the edit buffer. The table
    // must hold presetCount records.
    juce::MemoryBlock encodePresets (const PresetTable& table, int presetCount, int valuesPerPreset,
                                     int currentPreset, const EditBuffer& editBuffer);

    // Reads a presets file and, unless footswitchPath is empty, "FunPara.inf".
    // Sets the counts from the model first. A presets file of the wrong size
    // leaves the table as it was; a footswitch file shorter than 6 bytes, or
    // whose current preset is not below the preset count, fails with the new
    // table in place and funPara unchanged. Values are held within their
    // controls' ranges, the slot within the library a pedal can have (see
    // PresetLimits::limitSlot). Only plain files are read, and no more of them
    // than the format holds. `failure`, when given, says what failed.
    bool readPedalFiles (const juce::String& presetsPath, const juce::String& footswitchPath, DeviceType type,
                         int& presetCount, int& valuesPerPreset, PresetTable& table, FunPara& funPara,
                         ReadFailure* failure = nullptr);

    // Writes all presets of the model to the file (see encodePresets) safely and
    // sets valuesPerPreset to the model's. Fails, writing nothing, for a type
    // that is not a pedal or a table that does not hold the model's presets.
    SafeFileWriter::Outcome writeParaFile (const juce::String& path, DeviceType type, const PresetTable& table,
                                           int currentPreset, const EditBuffer& editBuffer, int& valuesPerPreset);

    // Replaces the current preset's values by its record in a presets file of
    // the model, held within the controls' ranges. False, with the table
    // unchanged, for a file that cannot be read or has the wrong size, and for a
    // current preset the table does not hold; the caller then shows readFailedKey.
    bool readCurrentPreset (const juce::String& path, DeviceType type, int currentPreset, PresetTable& table);

    juce::MemoryBlock encodeFunPara (const FunPara& funPara);
    SafeFileWriter::Outcome writeFunParaFile (const juce::String& path, const FunPara& funPara);

    // The edit buffer's first valuesPerPreset entries from the preset's values,
    // truncated toward zero (NaN gives 0, huge values are held at the integer
    // range's ends). False, leaving it unchanged, for a preset the table does not hold.
    bool loadEditBuffer (const PresetTable& table, int preset, int valuesPerPreset, EditBuffer& editBuffer);

    // The preset's first valuesPerPreset values from the edit buffer, as floats
    // of its whole numbers. False, leaving the table unchanged, for a preset the
    // table does not hold.
    bool storeEditBuffer (PresetTable& table, int preset, int valuesPerPreset, const EditBuffer& editBuffer);
}
