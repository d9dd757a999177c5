// What the monitor shows of the PC at one moment: the picture of the current
// video mode as palette indices, and the 256-entry palette in 8-bit
// components that those indices stand for. The headless host's snapshots are
// written from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/dac_colour.h"
#include "pc/state.h"

struct VisiblePicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height indices, row by row
    uint8_t palette[256][3] = {};
};

// The attribute palette of the 16-colour modes (10h and the text mode):
// colour number n shows DAC entry ega_attribute_palette[n].
extern const uint8_t ega_attribute_palette[16];

// Renders the visible picture:
// - 13h: 320 x 200, one byte a pixel from the start of video memory;
// - 10h: 640 x 350, the low four bits of each byte are the colour number;
//   palette entry n is the DAC entry that colour number n selects;
// - 3:   the 80 x 25 text screen drawn with the 8 x 16 ROM font (640 x 400),
//   foreground the low nibble of the attribute, background bits 4-6 (bit 7
//   is the blink bit and shows no colour), the colours as in 10h;
// - VESA 100h, 101h, 103h, 105h: the mode's width x height from the display
//   start, `bytes_per_line` apart, bytes beyond video memory as 0.
// False with `error` set for a mode that cannot be shown.
bool render_visible_picture(const PcState& pc, VisiblePicture& picture, std::string& error);
