#pragma once

#include <PresetTable.h>

#include <juce_core/juce_core.h>

#include <cstdint>

// A one-preset "*.prst" file: the preset's values as signed 32-bit little-endian
// integers and nothing else, 52 bytes on the AC pedal (13 values), 44 bytes on
// the IR pedal (11 values).

juce::MemoryBlock encodePresetFile (int count, const std::int32_t* values);

// Writes the values safely (see SafeFileWriter); the result says why it failed.
juce::Result writePresetFile (const juce::File& file, int count, const std::int32_t* values);

// Stores the file's values as floats into row `preset` of the table. False, with
// the table unchanged, unless the file holds exactly count values and the row
// exists with at least count values. The values are not range-checked.
bool readPresetFile (const juce::File& file, int preset, int count, PresetTable& table);
