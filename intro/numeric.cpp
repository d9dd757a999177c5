/*
 * Converts reals to int by limiting them first, and integers to text with a sign column.
 */
#include "intro/numeric.h"

#include <cmath>
#include <cstdio>

namespace {

// Well inside a 32-bit int, so the casts below cannot overflow.
constexpr double NUMBER_LIMIT = 1073741824.0;  // 2^30

double held(double value)
{
    // NaN fails both comparisons below and would otherwise reach the cast.
    if (std::isnan(value)) return 0.0;
    if (value > NUMBER_LIMIT) return NUMBER_LIMIT;
    if (value < -NUMBER_LIMIT) return -NUMBER_LIMIT;
    return value;
}

}  // namespace

int nearest(double value)
{
    // The default rounding mode rounds a half to the even neighbour.
    return static_cast<int>(std::nearbyint(held(value)));
}

int floor_int(double value)
{
    return static_cast<int>(std::floor(held(value)));
}

void number_text(long value, char out[NUMBER_TEXT_SIZE])
{
    if (value >= 0)
        std::snprintf(out, NUMBER_TEXT_SIZE, " %ld", value);
    else
        std::snprintf(out, NUMBER_TEXT_SIZE, "%ld", value);
}
