// The walk of the line mark-up over one line: colour codes after '^' or F8h,
// and the verbatim mode of ^01 ... ^00. The screen (draw_marked_line), the
// printer (strip_marked_line) and the editors' tools all take a line's
// characters and colours from this one walk.
#pragma once

#include <cstdint>

struct MarkupWalk {
    const uint8_t* text;
    uint16_t p;
    uint8_t colour;
    bool verbatim;
};

MarkupWalk start_markup_walk(const char* text, uint8_t start_colour);

// The next byte that is drawn or printed, with the codes before it applied to
// walk.colour; -1 at the end of the line (its zero byte, or a marker that is
// its last byte).
int next_shown_byte(MarkupWalk& walk);

// All the bytes of a line that are shown, at most `max_cells`, each with its
// colour; returns how many.
int shown_cells(const char* text, uint8_t start_colour, uint8_t* codes, uint8_t* colours, int max_cells);
