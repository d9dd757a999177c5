// The reader's text area (rows 0-399) and the scroll bar at its right edge.
#pragma once

#include <cstdint>

// Colour 0 over all 640 x 400 pixels, in whole banks.
void clear_text_area();
void draw_article_line(const char* slot, uint16_t row);
// Block lines first..last (inclusive) of the block buffer in rows 0 upward.
void draw_block_lines(uint16_t first, uint16_t last);
void draw_scroll_bar(uint16_t top, uint16_t base, uint16_t unit);
