// The screen's text, kept by the PC: where the library draws a line of text
// in a graphics mode, the PC notes the characters at their place, so that a
// host can read what the screen says (the page's live region for screen
// readers). Cells are 8 pixels wide, lines 16 pixels high, found by the video
// memory line of their top. Text drawn over other text takes its cells; a
// fill of video memory (the library's clearing of an area, the reader's
// clearing of its banks) and every mode set take the text away. The
// programs read nothing of it, so nothing they see or draw changes.
#include "pc/screen_text.h"

#include <cstdlib>
#include <cstring>

#include "pc/internal.h"
#include "pc/pc.h"

namespace {

constexpr int CELL_WIDTH = 8;
constexpr int LINE_HEIGHT = 16;

// Blanks the cells of `line` that pixels x0 <= x < x1 cover; 1 when the line
// holds no text any more.
int blank_cells(ScreenTextLine& line, int x0, int x1)
{
    int left = 0;
    for (int c = 0; c < PC_SCREEN_TEXT_COLUMNS; ++c) {
        if (c * CELL_WIDTH < x1 && c * CELL_WIDTH + CELL_WIDTH > x0) line.cells[c] = 0;
        if (line.cells[c] != 0) left = 1;
    }
    return left ? 0 : 1;
}

// Returns 1 when a line lost text.
int clear_area(PcState& pc, int x0, int x1, int y0, int y1, const ScreenTextLine* except)
{
    int changed = 0;
    for (ScreenTextLine& line : pc.screen_text) {
        if (!line.used || &line == except || line.y + LINE_HEIGHT <= y0 || line.y >= y1) continue;
        changed = 1;
        if (blank_cells(line, x0, x1)) line.used = 0;
    }
    return changed;
}

ScreenTextLine& line_at(PcState& pc, int16_t y)
{
    ScreenTextLine* free_slot = nullptr;
    ScreenTextLine* farthest = &pc.screen_text[0];
    for (ScreenTextLine& line : pc.screen_text) {
        if (line.used && line.y == y) return line;
        if (!line.used && free_slot == nullptr) free_slot = &line;
        if (line.used && std::abs(line.y - y) > std::abs(farthest->y - y)) farthest = &line;
    }
    ScreenTextLine& slot = free_slot != nullptr ? *free_slot : *farthest;
    std::memset(&slot, 0, sizeof slot);
    slot.y = y;
    slot.used = 1;
    return slot;
}

}  // namespace

void pc_text_drawn(int16_t x, int16_t y, const uint8_t* codes, int count, int cells)
{
    PcState* pc = pc_state();
    if (pc == nullptr || x < 0 || count < 0 || cells < count) return;
    const int first = x / CELL_WIDTH;
    if (first >= PC_SCREEN_TEXT_COLUMNS) return;
    ScreenTextLine& line = line_at(*pc, y);
    // The new text's pixels cover what lines above and below had there.
    clear_area(*pc, x, x + cells * CELL_WIDTH, y, y + LINE_HEIGHT, &line);
    for (int k = 0; k < cells && first + k < PC_SCREEN_TEXT_COLUMNS; ++k) {
        const uint8_t code = k < count ? codes[k] : 0;
        line.cells[first + k] = code == ' ' ? 0 : code;
    }
    int left = 0;
    for (uint8_t cell : line.cells) left |= cell;
    if (left == 0) line.used = 0;
    pc->screen_text_generation.fetch_add(1);
}

void screen_text_filled(PcState& pc, uint32_t start, uint32_t count)
{
    const uint32_t per_line = pc.bytes_per_line;
    if (per_line == 0 || count == 0) return;
    const int y0 = static_cast<int>(start / per_line);
    const int y1 = static_cast<int>((start + count - 1) / per_line) + 1;
    // Within one line the fill's own columns, else whole lines.
    const int x0 = y1 - y0 == 1 ? static_cast<int>(start % per_line) : 0;
    const int x1 = y1 - y0 == 1 ? x0 + static_cast<int>(count) : static_cast<int>(per_line);
    if (clear_area(pc, x0, x1, y0, y1, nullptr)) pc.screen_text_generation.fetch_add(1);
}

void screen_text_forget(PcState& pc)
{
    std::memset(pc.screen_text, 0, sizeof pc.screen_text);
    pc.screen_text_generation.fetch_add(1);
}

std::size_t visible_screen_text(const PcState& pc, int height, char* out, std::size_t room)
{
    if (room == 0) return 0;
    const int top = pc.display_start_y.load();
    std::size_t at = 0;
    int last_y = -32768;
    // Line by line from the top: the next is the lowest y below the last.
    for (;;) {
        const ScreenTextLine* next = nullptr;
        for (const ScreenTextLine& line : pc.screen_text)
            if (line.used && line.y > last_y && line.y >= top && line.y < top + height
                && (next == nullptr || line.y < next->y))
                next = &line;
        if (next == nullptr) break;
        last_y = next->y;
        int length = 0;
        for (int c = 0; c < PC_SCREEN_TEXT_COLUMNS; ++c)
            if (next->cells[c] != 0) length = c + 1;
        if (at != 0 && at < room - 1) out[at++] = '\n';
        for (int c = 0; c < length && at < room - 1; ++c)
            out[at++] = next->cells[c] != 0 ? static_cast<char>(next->cells[c]) : ' ';
    }
    out[at] = '\0';
    return at;
}
