// The 8 x 16 font as an outline font for web pages: every set pixel
// of a glyph becomes a square, so the text looks like the screen at any size
// and stays real, selectable text. Characters are mapped by their Unicode
// meaning in code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Units of the outline font: 64 to a pixel, so that 16 pixels are one em.
inline constexpr int FONT_UNITS_PER_PIXEL = 64;

// A TrueType font file from the 4096 bytes of an issue's font (256
// characters of 16 rows, bit 7 the leftmost pixel).
std::vector<uint8_t> make_web_font(const uint8_t* font_bytes, const std::string& family);

}  // namespace tools
