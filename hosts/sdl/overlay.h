// The host's own words over the picture (notices, the hint of a held
// screen, the help of F1): a box of text lines drawn with the PC's 8 x 16
// ROM font into the window's pixels, never into the PC's video memory.
// Light text on dark blue with a light frame, so it reads on any picture;
// each font pixel becomes scale x scale window pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OverlayImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
};

constexpr uint32_t OVERLAY_TEXT = 0xFFFFFFu;
constexpr uint32_t OVERLAY_BACKGROUND = 0x10205Au;
constexpr uint32_t OVERLAY_FRAME = 0xA0B4FFu;

// How large the font is drawn in a window of this height: one window pixel
// a font pixel up to 599 lines, then one more for every 400 lines.
int overlay_scale(int window_height);

// Breaks UTF-8 `text` into lines of at most `columns` characters, at blanks
// where there are any in the line, else inside a word (a long path).
std::vector<std::string> wrap_overlay_text(const std::string& text, int columns);

// The box for `lines` (UTF-8, one character a cell; a character code page
// 437 lacks shows as '?'); empty when there are none.
OverlayImage draw_overlay(const std::vector<std::string>& lines, int scale);
