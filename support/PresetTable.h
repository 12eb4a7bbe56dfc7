#pragma once

#include "FloatToInt.h"

#include <cstdint>
#include <vector>

// One preset as the pedal stores it: whole numbers kept as 32-bit floats,
// followed by a reserved word that is always 0.
struct PresetRecord
{
    std::vector<float> values;
    std::uint32_t reserved = 0;
};

// The presets of the connected pedal: 15 records of 13 values on the AC pedal,
// 40 records of 11 values on the IR pedal.
using PresetTable = std::vector<PresetRecord>;

// Model-dependent sizes.
namespace PresetLayout
{
    constexpr int acPresetCount = 15;
    constexpr int acValuesPerPreset = 13;
    constexpr int irPresetCount = 40;
    constexpr int irValuesPerPreset = 11;
}

// A stored value as a number: truncated toward zero. Values from the pedal's
// files are not trusted (NaN, huge numbers), see truncateToInt.
inline int presetValueToInt (float value) noexcept
{
    return truncateToInt (value);
}
