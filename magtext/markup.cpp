// The line mark-up: colour codes after '^' or F8h, and the verbatim mode of ^01 ... ^00.
#include "magtext/markup.h"

#include "gfx/font.h"

namespace {

constexpr int MAX_CELLS = 80;
// The position is an 8-bit count; a line never reaches past it.
constexpr uint16_t LINE_POSITIONS = 256;

struct MarkupWalk {
    const uint8_t* text;
    uint16_t p;
    uint8_t colour;
    bool verbatim;
};

uint8_t byte_at(const MarkupWalk& walk, uint16_t position)
{
    return position < LINE_POSITIONS ? walk.text[position] : 0;
}

bool is_marker(uint8_t b)
{
    return b == '^' || b == 0xF8;
}

// The next byte that is drawn or printed, with the codes before it applied to
// walk.colour; -1 at the end of the line.
int next_shown_byte(MarkupWalk& walk)
{
    for (;;) {
        const uint8_t b = byte_at(walk, walk.p);
        if (b == 0) {
            return -1;
        }
        if (!is_marker(b)) {
            ++walk.p;
            return b;
        }
        const uint8_t c = byte_at(walk, walk.p + 1);
        if (c == 0) {
            return -1;  // a marker as the last byte ends the line
        }
        if (c == '0' && byte_at(walk, walk.p + 2) == '0') {
            walk.verbatim = false;
            walk.p += 3;
            continue;
        }
        if (c == '0' && byte_at(walk, walk.p + 2) == '1') {
            walk.verbatim = true;
            walk.p += 3;
            continue;
        }
        if (!walk.verbatim) {
            const uint8_t base = b == '^' ? 250 : 48;
            walk.colour = static_cast<uint8_t>(base + c - 48);
            walk.p += 2;
            continue;
        }
        // In verbatim mode the marker is an ordinary character; the byte behind it is taken on its own.
        ++walk.p;
        return b;
    }
}

}  // namespace

void draw_marked_line(const char* text, uint8_t start_colour, int16_t top_y)
{
    MarkupWalk walk{reinterpret_cast<const uint8_t*>(text), 0, start_colour, false};
    for (int k = 0; k < MAX_CELLS; ++k) {
        const int b = next_shown_byte(walk);
        if (b < 0) {
            return;
        }
        draw_char(static_cast<uint16_t>(b), 0, walk.colour, static_cast<int16_t>(8 * k), top_y);
    }
}

void strip_marked_line(const char* text, void (*output_step)(uint8_t byte))
{
    MarkupWalk walk{reinterpret_cast<const uint8_t*>(text), 0, 0, false};
    for (;;) {
        const int b = next_shown_byte(walk);
        if (b < 0) {
            return;
        }
        output_step(static_cast<uint8_t>(b));
    }
}
