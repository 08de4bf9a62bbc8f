#pragma once

#include <cmath>
#include <concepts>
#include <limits>

// Floating-point values from scripts, files and the wire become integers
// only through here: a conversion of a value the integer type cannot hold is
// undefined behaviour. Out-of-range values saturate at the type's ends, and
// NaN (no amount at all) becomes 0.
namespace stdext
{
    template<std::integral T, std::floating_point F>
    T clampedCast(F value)
    {
        if (std::isnan(value))
            return 0;
        // The ends as floating-point values: the upper one rounds up to a
        // power of two that T cannot hold, so it is compared exclusively.
        constexpr F lowest = static_cast<F>(std::numeric_limits<T>::lowest());
        constexpr F pastHighest = static_cast<F>(std::numeric_limits<T>::max() / 2 + 1) * 2;
        if (value <= lowest)
            return std::numeric_limits<T>::lowest();
        if (value >= pastHighest)
            return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }
}
