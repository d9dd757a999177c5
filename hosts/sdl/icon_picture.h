// The one icon of the magazine, for the window and the desktop alike: "V8"
// (the magazine's letter and issue) in the ROM font's 8 x 8 glyphs, light
// yellow to orange on dark blue, over a rainbow line like the title's. It is
// drawn on a 16 x 16 grid, so that it reads at 16 pixels, and every larger
// size repeats each grid cell whole (or nearly: sizes that 16 does not
// divide spread the rest evenly).
#pragma once

#include <cstdint>

constexpr int ICON_GRID = 16;

// The icon at side x side pixels, 0xRRGGBB row by row, into `rgb`
// (side * side entries).
void draw_icon(int side, uint32_t* rgb);
