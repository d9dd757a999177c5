/*
 * Draws the article's lines, 16 pixel rows each, and the scroll bar beside them. Clearing writes
 * through the video window bank by bank, while lines and bar go through the drawing calls. The
 * lines come from article_block, which must be filled first.
 */
#include "reader/text_area.h"

#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "pc/pc.h"
#include "reader/reader_state.h"

namespace {

constexpr uint16_t WINDOW_SEGMENT = 0xA000;
// 640 x 400 bytes: three full 64 KB banks and E800h bytes of the fourth.
constexpr uint32_t FULL_BANK_BYTES = 65536;
constexpr uint32_t LAST_BANK_BYTES = 0xE800;
constexpr uint8_t LINE_START_COLOUR = 255;
constexpr int16_t BAR_LEFT = 631;
constexpr int16_t BAR_RIGHT = 639;
constexpr uint32_t BAR_WIDTH = BAR_RIGHT - BAR_LEFT + 1;
constexpr uint16_t BAR_BOTTOM = 399;
constexpr uint16_t BAR_FIRST_COLOUR = 242;

void clear_bank(int16_t bank, uint32_t bytes)
{
    set_bank(bank);
    pc_fill_block(WINDOW_SEGMENT, 0, 0, bytes);
}

}  // namespace

void clear_text_area()
{
    clear_bank(0, FULL_BANK_BYTES);
    clear_bank(1, FULL_BANK_BYTES);
    clear_bank(2, FULL_BANK_BYTES);
    // A full bank here would run 6144 bytes past row 399 and wipe the top of the control panel.
    clear_bank(3, LAST_BANK_BYTES);
}

void draw_article_line(const char* slot, uint16_t row)
{
    draw_marked_line(slot, LINE_START_COLOUR, static_cast<int16_t>(16 * row));
}

void draw_block_lines(uint16_t first, uint16_t last)
{
    for (uint16_t line = first; line <= last && line < ARTICLE_BLOCK_LINES; line++) {
        draw_article_line(article_block.slots[line], static_cast<uint16_t>(line - first));
    }
}

// The bar's length follows the page number in the whole article: top 25 in the block at 600 is
// page 25, and with a unit of 10 the bar reaches down to row 260.
void draw_scroll_bar(uint16_t top, uint16_t base, uint16_t unit)
{
    const uint16_t page = static_cast<uint16_t>(static_cast<uint16_t>(top + base) / 25);
    uint16_t len = static_cast<uint16_t>((page + 1) * unit);
    // The last page of a 100-line article gives 4 * 100 = 400, one row too far.
    if (len > BAR_BOTTOM) {
        len = BAR_BOTTOM;
    }
    for (uint16_t y = static_cast<uint16_t>(len + 1); y <= BAR_BOTTOM; y++) {
        fill_row(BAR_LEFT, static_cast<int16_t>(y), 0, BAR_WIDTH);
    }
    uint8_t bar_row[BAR_WIDTH];
    for (uint32_t k = 0; k < BAR_WIDTH; k++) {
        bar_row[k] = static_cast<uint8_t>(BAR_FIRST_COLOUR + k);
    }
    for (uint16_t y = 0; y <= len; y++) {
        put_row(BAR_LEFT, static_cast<int16_t>(y), bar_row, BAR_WIDTH);
    }
}
