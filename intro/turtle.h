// The turtle: a small command language that walks a pen over the screen,
// with horizontal moves stretched so that shapes keep their proportions on
// the mode's non-square pixels.
#pragma once

// Aspect values k of the two modes, in 1/256.
constexpr double ASPECT_320x200 = 213.0 / 256.0;
constexpr double ASPECT_640x350 = 187.0 / 256.0;

// Carries out the commands "ta" n, "bm" x "," y, "c" n, "u" n, "d" n and the
// prefix "b", in either case, blanks skipped. A missing number counts as 0;
// a letter that begins no command is skipped.
void turtle_run(const char* commands);
// The pixel under the turtle (its position rounded down).
int turtle_pixel_x();
int turtle_pixel_y();
