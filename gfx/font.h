// The 8 x 16 bitmap font of the font file and single characters.
#pragma once

#include <cstdint>

extern uint8_t font_data[4096];

void load_font(const char* file_name, uint8_t height);
void draw_char(uint16_t code, uint8_t height_selector, uint16_t colour, int16_t x, int16_t y);
// `count` characters side by side from (x, y), character k in colour
// colours[k]: the same pixels as draw_char for each, drawn a pixel row of
// the whole line at a time (at most 80 characters).
constexpr int TEXT_LINE_MAX_CHARS = 80;
void draw_chars(const uint8_t* codes, const uint8_t* colours, int count, int16_t x, int16_t y);
// The same characters over `width` pixels of `background` (at most 640):
// what clearing those 16 lines to `background` and then drawing the
// characters leaves, written once. Characters past `width` are cut off
// at a whole character.
void draw_chars_on(const uint8_t* codes, const uint8_t* colours, int count, int16_t x, int16_t y, uint32_t width,
                   uint8_t background);
