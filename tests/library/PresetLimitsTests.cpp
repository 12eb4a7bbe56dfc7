#include <PresetLimits.h>

#include <gtest/gtest.h>

#include <limits>

TEST (PresetLimits, EveryValueIsHeldWithinItsControlsRange)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();

    struct Case { int index; float in; int out; };
    const Case cases[] = {
        { 0, 300.0f, 99 }, { 0, -200.0f, 0 }, { 0, 42.9f, 42 }, { 0, nan, 0 }, { 0, inf, 99 }, { 0, -inf, 0 },
        { 1, 7.0f, 1 }, { 1, -1.0f, 0 }, { 1, 1.0f, 1 },
        { 2, 40.0f, 50 }, { 2, 70000.0f, 500 }, { 2, 55.0f, 55 },
        { 3, 56.0f, 12 }, { 3, -13.0f, -12 }, { 3, -3.0f, -3 },
        { 4, 1.0e9f, 1000 }, { 6, 0.0f, 1000 }, { 8, 65535.0f, 16000 }, { 9, nan, 0 },
        { 12, 2.0f, 1 }, { 12, -5.0f, 0 },
        // The slot and the AC pedal's value carried through keep what was read.
        { 10, 70.0f, 70 }, { 10, -1.0f, -1 }, { 11, 12345.0f, 12345 }, { 11, nan, 0 },
        // An index no preset has: nothing to hold it to.
        { 13, 5000.0f, 5000 }, { -1, 3.0f, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetLimits::limit (c.index, c.in), c.out) << "index " << c.index << " value " << c.in;
}
