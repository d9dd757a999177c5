// The intro's texts, code page 437.
#pragma once

constexpr int TICKER_LINES = 7;
constexpr int TICKER_LENGTH = 31;
constexpr int CLOSING_LINES = 5;

extern const char* const ticker_lines[TICKER_LINES];

struct ClosingLine {
    const char* text;
    int row;  // the row argument of type_text; the text shows one row lower
    int start_colour;
    int beam_y;
    int beam_length;
};

extern const ClosingLine closing_lines[CLOSING_LINES];
