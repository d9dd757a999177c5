// The line mark-up on the screen and on the printer.
#include "magtext/markup.h"

#include "gfx/font.h"
#include "magtext/issue_format.h"
#include "magtext/markup_walk.h"

// The mark-up is resolved first into parallel arrays, so its codes take up no cell on the screen,
// and bytes shown after the 80th are dropped.
void draw_marked_line(const char* text, uint8_t start_colour, int16_t top_y)
{
    uint8_t codes[LINE_CELLS];
    uint8_t colours[LINE_CELLS];
    const int count = shown_cells(text, start_colour, codes, colours, LINE_CELLS);
    draw_chars(codes, colours, count, 0, top_y);
}

void draw_marked_line_on(const char* text, uint8_t start_colour, int16_t top_y, uint16_t width, uint8_t background)
{
    uint8_t codes[LINE_CELLS];
    uint8_t colours[LINE_CELLS];
    const int count = shown_cells(text, start_colour, codes, colours, LINE_CELLS);
    draw_chars_on(codes, colours, count, 0, top_y, width, background);
}

void strip_marked_line(const char* text, void (*output_step)(uint8_t byte))
{
    // Colour has no use here, so the walk starts with 0, but verbatim mode still decides what is
    // output: ^5A gives only A, while ^01^5A gives ^, 5 and A.
    MarkupWalk walk = start_markup_walk(text, 0);
    for (;;) {
        const int b = next_shown_byte(walk);
        if (b < 0) {
            return;
        }
        output_step(static_cast<uint8_t>(b));
    }
}
