#include "magtext/markup_walk.h"

namespace {

// The position is an 8-bit count; a line never reaches past it.
constexpr uint16_t LINE_POSITIONS = 256;

uint8_t byte_at(const MarkupWalk& walk, uint16_t position)
{
    return position < LINE_POSITIONS ? walk.text[position] : 0;
}

bool is_marker(uint8_t b)
{
    return b == '^' || b == 0xF8;
}

}  // namespace

MarkupWalk start_markup_walk(const char* text, uint8_t start_colour)
{
    return MarkupWalk{reinterpret_cast<const uint8_t*>(text), 0, start_colour, false};
}

namespace {

// The walk itself, in this file's loops as well as behind next_shown_byte.
inline int shown_byte(MarkupWalk& walk)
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

int next_shown_byte(MarkupWalk& walk)
{
    return shown_byte(walk);
}

int shown_cells(const char* text, uint8_t start_colour, uint8_t* codes, uint8_t* colours, int max_cells)
{
    int count = 0;
    MarkupWalk walk = start_markup_walk(text, start_colour);
    while (count < max_cells) {
        const int b = shown_byte(walk);
        if (b < 0) break;
        codes[count] = static_cast<uint8_t>(b);
        colours[count] = walk.colour;
        ++count;
    }
    return count;
}
