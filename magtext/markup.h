// The line mark-up: colour codes and verbatim mode, for the screen and the printer.
#pragma once

#include <cstdint>

void draw_marked_line(const char* text, uint8_t start_colour, int16_t top_y);
void strip_marked_line(const char* text, void (*output_step)(uint8_t byte));
