#include "reader/paging.h"

#include "gfx/gfx.h"
#include "reader/reader_state.h"
#include "reader/text_area.h"

namespace {

constexpr uint16_t PAGE_LINES = 25;
constexpr uint16_t LAST_PAGE_TOP = ARTICLE_BLOCK_LINES - PAGE_LINES;
constexpr uint16_t FULL_BLOCK_LAST_LINE = ARTICLE_BLOCK_LINES - 1;
constexpr uint16_t PANEL_TOP = 400;
// The top line of the last page a 16-bit line count admits (lines 65500 to
// 65524): a page further would wrap `block_base` or the page number.
constexpr uint32_t LAST_PAGE_TOP_LINE = ARTICLE_MAX_LINES - PAGE_LINES;

uint16_t smaller(uint16_t a, uint16_t b)
{
    return a < b ? a : b;
}

void show_block_from(uint16_t top)
{
    clear_text_area();
    reader_state.top_line = top;
    draw_block_lines(top, smaller(static_cast<uint16_t>(top + PAGE_LINES - 1), reader_state.last_line));
}

// The block before the one shown is read again as it was; should the file
// give fewer lines than before, the page shown is kept inside the block.
void take_last_line(int16_t result)
{
    reader_state.last_line = result < 0 ? 0 : static_cast<uint16_t>(result);
    if (result < 0) {
        article_block.slots[0][0] = 0;
    }
    if (reader_state.top_line > reader_state.last_line) {
        reader_state.top_line = static_cast<uint16_t>(reader_state.last_line / PAGE_LINES * PAGE_LINES);
    }
}

}  // namespace

int16_t read_block_at(uint16_t base)
{
    find_article(reader_state.text, reader_state.article_name);
    skip_article_lines(reader_state.text, base);
    return read_article_block(reader_state.text, article_block);
}

void wait_for_release()
{
    while (mouse_left) {
        mouse_poll();
        pointer_update(reader_state.pointer_image, reader_state.pointer_background);
    }
    while (read_scancode() != 0) {
        flush_keyboard();
    }
    flush_keyboard();
}

void next_page_step()
{
    bool redrawn = false;
    const uint32_t next_top = uint32_t{reader_state.block_base} + reader_state.top_line + PAGE_LINES;
    if (next_top > LAST_PAGE_TOP_LINE) {
        // The last page an article can have stays shown, as at its end.
    } else if (reader_state.top_line + PAGE_LINES - 1 < reader_state.last_line) {
        show_block_from(static_cast<uint16_t>(reader_state.top_line + PAGE_LINES));
        redrawn = true;
    } else if (reader_state.last_line == FULL_BLOCK_LAST_LINE) {
        const uint16_t base = static_cast<uint16_t>(reader_state.block_base + ARTICLE_BLOCK_LINES);
        const int16_t result = read_block_at(base);
        if (result >= 0) {
            reader_state.block_base = base;
            reader_state.last_line = static_cast<uint16_t>(result);
            show_block_from(0);
            redrawn = true;
        } else {
            // The last full block was the article's end: it is read back
            // (the empty read may have touched slot 0) and its last page
            // stays shown.
            take_last_line(read_block_at(reader_state.block_base));
        }
    }
    pointer_refresh(redrawn);
}

void previous_page_step()
{
    bool redrawn = false;
    if (reader_state.top_line != 0) {
        show_block_from(static_cast<uint16_t>(reader_state.top_line - PAGE_LINES));
        redrawn = true;
    } else if (reader_state.block_base != 0) {
        reader_state.block_base = static_cast<uint16_t>(reader_state.block_base - ARTICLE_BLOCK_LINES);
        reader_state.top_line = LAST_PAGE_TOP;
        take_last_line(read_block_at(reader_state.block_base));
        show_block_from(reader_state.top_line);
        redrawn = true;
    }
    pointer_refresh(redrawn);
}

void pointer_refresh(bool text_redrawn)
{
    draw_scroll_bar(reader_state.top_line, reader_state.block_base, reader_state.bar_unit);
    // Only the text area above the panel can have been redrawn. The pointer's
    // rows in the panel keep the pixels saved when it was drawn there: the
    // screen now shows the pointer itself in them, which must never become
    // its background. A pointer wholly in the panel needs nothing new, and
    // neither does one over a text area that the step left standing (the
    // first page paged back, the last paged on): the screen under it shows
    // the pointer, its saved pixels are still what lies beneath. The bar is
    // drawn again the same as it stood, since the page did not change.
    if (text_redrawn && mouse_y < PANEL_TOP) {
        const uint16_t rows_above = smaller(POINTER_ROWS, static_cast<uint16_t>(PANEL_TOP - mouse_y));
        save_block(reader_state.pointer_background, static_cast<int16_t>(mouse_x), static_cast<int16_t>(mouse_y), 9,
                   static_cast<uint16_t>(rows_above * POINTER_WIDTH - 1));
    }
    mouse_poll();
    pointer_update(reader_state.pointer_image, reader_state.pointer_background);
}
