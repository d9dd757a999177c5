// The 16 pixel rows of a line of characters, merged in memory before the
// line goes to the screen as one block.
#pragma once

#include <cstdint>

// No background: the clear bits of a glyph keep the pixel that was there.
constexpr int KEEP_BACKGROUND = -1;

// Character k of `count` takes the 8 pixels from band + 8 * k in each of 16
// rows `stride` apart: a set bit of its glyph row gives colours[k], a clear
// bit gives `background`, or keeps the band's pixel with KEEP_BACKGROUND
// (only then is the band read).
void merge_glyph_rows(uint8_t* band, uint32_t stride, const uint8_t* codes, const uint8_t* colours, int count,
                      int background);
