// The intro's conversions of reals: every real that becomes a colour, a loop
// counter or a coordinate goes through nearest; every random range through floor.
#pragma once

constexpr int NUMBER_TEXT_SIZE = 24;

// Nearest integer, a half to the even neighbour (4.5 -> 4, 5.5 -> 6). Values
// beyond +-2^30 are held there and NaN becomes 0, so no caller meets overflow.
int nearest(double value);
// The largest integer not above the value, held like nearest.
int floor_int(double value);
// " 5" for 5, "-5" for -5: the number as the turtle strings want it.
void number_text(long value, char out[NUMBER_TEXT_SIZE]);
