#pragma once

#include <cmath>
#include <limits>

// Truncates toward zero like a C cast, but defined for every input: NaN gives 0
// and values beyond the integer range are held at its ends.
inline int truncateToInt (float value) noexcept
{
    if (std::isnan (value))
        return 0;

    if (value >= 2147483647.0f)
        return std::numeric_limits<int>::max();

    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();

    return (int) value;
}
