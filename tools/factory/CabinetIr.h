#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// A synthetic speaker-cabinet impulse response at 48000 Hz: a filtered impulse
// with a short body, shaped by the cabinet its name describes ("4x12", "1x10")
// and varied by the rest of the name. The same name always gives the same IR.
namespace CabinetIr
{
    constexpr int minLength = 2048;

    // Signed 24-bit samples, at most the pedal's 9216, peaking well below full scale.
    std::vector<std::int32_t> make (const juce::String& name);

    // The IR as the 24-bit little-endian bytes of a pedal IR file's data.
    juce::MemoryBlock toBytes (const std::vector<std::int32_t>& samples);
}
