#pragma once

#include <optional>

// The range each value of a preset can take, as the editor's controls present
// it. Values come from the pedal's drive and from preset files the user picks,
// so they are not trusted: a value outside its range (or not a number at all)
// is held at the nearest end before it reaches the edit buffer, the controls
// or the pedal.
//
// Value indices are those of a preset record: 0 volume, 1 EQ switch, 2 to 9 the
// frequency and gain of each EQ band (Low, Mid, High, Presence), 10 the slot,
// 11 (AC pedal) carried through unchanged, 12 (AC pedal) the guitar mode.
namespace PresetLimits
{
    struct Range
    {
        int lowest, highest;
    };

    // The range of value `index`; nothing for the slot (its range depends on
    // the library, see limitSlot), for the value carried through unchanged and
    // for an index no preset has.
    std::optional<Range> rangeOf (int index);

    // `value` as a whole number (truncated toward zero; NaN gives 0) and held
    // within the range of `index` where it has one.
    int limit (int index, float value);
    int limit (int index, int value);
}
