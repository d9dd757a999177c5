// The character generator ROM of the video BIOS: the 256 characters of code
// page 437, one byte a glyph row, bit 7 the leftmost pixel. Interrupt 10h
// AX=1130h hands out pointers into these tables; the hosts draw the text
// screen with the 8 x 16 one.
#pragma once

#include <cstdint>

extern const uint8_t rom_font_8x8[256 * 8];
extern const uint8_t rom_font_8x16[256 * 16];
