// The 8 x 16 bitmap font of the font file and single characters.
#pragma once

#include <cstdint>

extern uint8_t font_data[4096];

void load_font(const char* file_name, uint8_t height);
void draw_char(uint16_t code, uint8_t height_selector, uint16_t colour, int16_t x, int16_t y);
