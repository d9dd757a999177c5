// The line mark-up on the screen and on the printer.
#include "magtext/markup.h"

#include "gfx/font.h"
#include "magtext/issue_format.h"
#include "magtext/markup_walk.h"

void draw_marked_line(const char* text, uint8_t start_colour, int16_t top_y)
{
    MarkupWalk walk = start_markup_walk(text, start_colour);
    for (int k = 0; k < LINE_CELLS; ++k) {
        const int b = next_shown_byte(walk);
        if (b < 0) {
            return;
        }
        draw_char(static_cast<uint16_t>(b), 0, walk.colour, static_cast<int16_t>(8 * k), top_y);
    }
}

void strip_marked_line(const char* text, void (*output_step)(uint8_t byte))
{
    MarkupWalk walk = start_markup_walk(text, 0);
    for (;;) {
        const int b = next_shown_byte(walk);
        if (b < 0) {
            return;
        }
        output_step(static_cast<uint8_t>(b));
    }
}
