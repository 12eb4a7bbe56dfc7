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

    // Value indices with a meaning of their own.
    constexpr int slotIndex = 10;
    constexpr int carriedIndex = 11;

    // The range of value `index`; nothing for the slot (its range depends on
    // the library, see limitSlot), for the value carried through unchanged and
    // for an index no preset has.
    std::optional<Range> rangeOf (int index);

    // `value` as a whole number (truncated toward zero; NaN gives 0) and held
    // within the range of `index` where it has one.
    int limit (int index, float value);
    int limit (int index, int value);

    //==========================================================================
    // The slot (value 10) names an entry of the library, the slot names of
    // "FileList": on the IR pedal its IR, on the AC pedal its guitar.

    // The slot value that names no slot (any negative value does; this is the one kept).
    constexpr int noSlot = -1;
    // The most slots a pedal's library has (the IR pedal holds at most 60 IRs).
    constexpr int maxLibrarySlots = 60;

    // A slot value as the slot it names in a library of `slotCount` slots: a
    // whole number from 0 to slotCount - 1, as read (truncated toward zero).
    // Anything else names no slot and gives noSlot: a negative value (as ever),
    // a value beyond the library (holding it to the last slot would choose an
    // IR nobody chose) and a value that is not a number.
    //
    // The readers of preset files hold slots within the library a pedal can
    // have (maxLibrarySlots), not within the slots "FileList" lists now: the
    // library keeps its slots' places and grows again, so a slot that is empty
    // today (shown as "[EMPTY]") keeps the preset's choice, and a list that
    // could not be read costs no preset its slot when the presets are written
    // back. A value beyond any library, or not a number, names no slot.
    int limitSlot (float value, int slotCount = maxLibrarySlots);
    int limitSlot (int value, int slotCount = maxLibrarySlots);

    // Value `index` of a preset as the preset table keeps it: held within its
    // range, the slot within a library of `slotCount` slots. The AC pedal's value
    // 11, which is carried through unchanged, is kept exactly as read, and so is
    // a value of an index no preset has.
    float limitStored (int index, float value, int slotCount = maxLibrarySlots);
}
