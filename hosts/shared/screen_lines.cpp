/*
 * Reads the displayed text out of the PC state and returns it as UTF-8. Both public functions
 * branch on the video mode: the text mode reads the cells of the text screen, other modes use the
 * lines recorded in screen_text. Blanks are trimmed while the text is still one byte a character,
 * and append_utf8 converts last, so lengths and columns need no UTF-8 arithmetic.
 */
#include "hosts/shared/screen_lines.h"

#include <cstddef>

#include "pc/cp437.h"
#include "pc/screen_text.h"

namespace {

constexpr int TEXT_MODE = 3;  // the one mode that shows the text screen

void append_utf8(std::string& out, const char* cp437, std::size_t length)
{
    // A code page 437 character is at most three bytes of UTF-8.
    char utf8[PC_SCREEN_TEXT_COLUMNS * 3 + 1];
    // The whole screen's text is longer than the buffer, so it goes through in pieces of one
    // line's width. A cut may fall anywhere, since each code page 437 character is one byte.
    while (length > 0) {
        const std::size_t part = length < PC_SCREEN_TEXT_COLUMNS ? length : PC_SCREEN_TEXT_COLUMNS;
        out.append(utf8, cp437_to_utf8(cp437, part, utf8, sizeof utf8));
        cp437 += part;
        length -= part;
    }
}

// Row `row` of the text screen without its trailing blanks.
void append_text_row(std::string& text, const PcState& pc, int row)
{
    char cells[PC_TEXT_COLUMNS];
    std::size_t length = 0;
    for (int column = 0; column < PC_TEXT_COLUMNS; ++column) {
        const auto c = static_cast<char>(pc.text_screen[row][column][0]);
        cells[column] = c == '\0' ? ' ' : c;
        // The length ends after the last non-blank cell, so inner blanks stay and a blank row
        // gives length 0.
        if (cells[column] != ' ') length = static_cast<std::size_t>(column) + 1;
    }
    append_utf8(text, cells, length);
}

}  // namespace

std::string screen_text_utf8(const PcState& pc, int shown_height)
{
    std::string text;
    if (pc.video_mode.load() != TEXT_MODE) {
        char cp437[PC_SCREEN_TEXT_LINES * (PC_SCREEN_TEXT_COLUMNS + 1) + 1];
        const std::size_t length = visible_screen_text(pc, shown_height, cp437, sizeof cp437);
        append_utf8(text, cp437, length);
        return text;
    }
    for (int row = 0; row < PC_TEXT_ROWS; ++row) {
        append_text_row(text, pc, row);
        text += '\n';
    }
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string pointed_line_utf8(const PcState& pc, int shown_height)
{
    constexpr int LINE_HEIGHT = 16;      // a drawn line's cells
    constexpr int TEXT_CELL_HEIGHT = 8;  // the mouse driver's rows in the text mode
    const int y = pc.mouse_y;
    std::string text;
    if (pc.video_mode.load() == TEXT_MODE) {
        // Mouse position 20 gives row 2, as 20 / 8 rounds down.
        const int row = y / TEXT_CELL_HEIGHT;
        if (row < 0 || row >= PC_TEXT_ROWS) return text;
        append_text_row(text, pc, row);
        return text;
    }
    const int top = pc.display_start_y.load();
    if (y < top || y >= top + shown_height) return text;
    for (const ScreenTextLine& line : pc.screen_text) {
        // The range is half open: a line at y 32 answers for 32 to 47. The first match in array
        // order wins.
        if (!line.used || y < line.y || y >= line.y + LINE_HEIGHT) continue;
        char cells[PC_SCREEN_TEXT_COLUMNS];
        std::size_t length = 0;
        for (int c = 0; c < PC_SCREEN_TEXT_COLUMNS; ++c) {
            cells[c] = line.cells[c] == 0 ? ' ' : static_cast<char>(line.cells[c]);
            if (line.cells[c] != 0) length = static_cast<std::size_t>(c) + 1;
        }
        append_utf8(text, cells, length);
        return text;
    }
    return text;
}
