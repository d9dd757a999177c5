// The VGA DAC: single entries, whole palettes and the 64-step fades.
#pragma once

#include <cstdint>

// 256 entries of red, green, blue, each 0 to 63.
using Palette = uint8_t[768];

extern Palette palette_buffer;

void set_dac_entry(uint16_t index, uint16_t red, uint16_t green, uint16_t blue);
void set_palette_entry(const Palette palette, uint16_t index);
void set_palette(const Palette palette);
void black_palette();
void read_palette(Palette palette);
void wait_retrace();
void fade_in(const Palette palette);
void fade_out(const Palette palette);
