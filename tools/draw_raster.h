// Small drawing helpers for the pictures the tools make: rectangles and
// console-font text scaled up by whole numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tools/image.h"
#include "tools/psf.h"

namespace tools {

using ColourAt = std::function<uint8_t(int x, int y)>;

void fill_rect(IndexedImage& image, int x0, int y0, int x1, int y1, uint8_t colour);  // inclusive bounds
void set_palette(IndexedImage& image, int index, int r, int g, int b);

// The characters of `text`; a byte that starts none stands as U+FFFD.
std::u32string utf8_to_u32(std::string_view text);
int text_width(std::string_view utf8, int scale);

// Draws the set pixels of each glyph as scale x scale squares; the colour of
// each screen pixel comes from `colour`. Characters the font lacks are left out.
void draw_text(IndexedImage& image, const PsfFont& font, int x, int y, std::string_view utf8, int scale,
               const ColourAt& colour);

}  // namespace tools
