#include "PresetLimits.h"

#include <FloatToInt.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace PresetLimits
{
    namespace
    {
        constexpr Range gainRange { -12, 12 };

        // By value index; the slot and the value carried through have none.
        constexpr std::optional<Range> ranges[] {
            Range { 0, 99 },        // 0 volume
            Range { 0, 1 },         // 1 EQ switch
            Range { 50, 500 },      // 2 Low frequency
            gainRange,              // 3
            Range { 500, 1000 },    // 4 Mid frequency
            gainRange,              // 5
            Range { 1000, 5000 },   // 6 High frequency
            gainRange,              // 7
            Range { 5000, 16000 },  // 8 Presence frequency
            gainRange,              // 9
            std::nullopt,           // 10 slot
            std::nullopt,           // 11 carried through
            Range { 0, 1 },         // 12 guitar mode
        };
    }

    std::optional<Range> rangeOf (int index)
    {
        if (index < 0 || index >= (int) std::size (ranges))
            return std::nullopt;

        return ranges[index];
    }

    int limit (int index, int value)
    {
        if (const auto range = rangeOf (index))
            return std::clamp (value, range->lowest, range->highest);

        return value;
    }

    int limit (int index, float value)
    {
        return limit (index, truncateToInt (value));
    }

    int limitSlot (int value, int slotCount)
    {
        return juce::isPositiveAndBelow (value, slotCount) ? value : noSlot;
    }

    int limitSlot (float value, int slotCount)
    {
        // NaN would truncate to slot 0: it names no slot at all.
        return std::isnan (value) ? noSlot : limitSlot (truncateToInt (value), slotCount);
    }

    float limitStored (int index, float value, int slotCount)
    {
        if (index == slotIndex)
            return (float) limitSlot (value, slotCount);

        if (rangeOf (index))
            return (float) limit (index, value);

        return value;
    }
}
