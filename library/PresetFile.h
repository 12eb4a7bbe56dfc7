#pragma once

#include <PresetTable.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <optional>
#include <vector>

// A one-preset "*.prst" file: the preset's values as signed 32-bit little-endian
// integers and nothing else, 52 bytes on the AC pedal (13 values), 44 bytes on
// the IR pedal (11 values).

juce::MemoryBlock encodePresetFile (int count, const std::int32_t* values);

// Writes the values safely (see SafeFileWriter); the result says why it failed.
juce::Result writePresetFile (const juce::File& file, int count, const std::int32_t* values);

// The values of a one-preset file's bytes, held as readPresetFile holds them;
// nothing unless there are exactly count values.
std::optional<std::vector<float>> decodePresetFile (const void* data, size_t size, int count, int slotCount);

// Stores the file's values as floats into row `preset` of the table. False, with
// the table unchanged, unless the file is a plain file of exactly count values
// and the row exists with at least count values. Each value is held within its
// control's range and the slot within the library a pedal can have (see
// PresetLimits::limitSlot); the AC pedal's value 11 is kept as read.
bool readPresetFile (const juce::File& file, int preset, int count, PresetTable& table);
