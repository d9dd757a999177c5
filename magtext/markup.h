// The line mark-up: colour codes and verbatim mode, for the screen and the printer.
#pragma once

#include <cstdint>

void draw_marked_line(const char* text, uint8_t start_colour, int16_t top_y);
// The line over `width` pixels of `background` from the left edge, its 16
// lines written once: what clearing them and drawing the line leaves.
void draw_marked_line_on(const char* text, uint8_t start_colour, int16_t top_y, uint16_t width, uint8_t background);
void strip_marked_line(const char* text, void (*output_step)(uint8_t byte));
