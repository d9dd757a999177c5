#include "menu/contents_page.h"

#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "menu/contents_screen.h"
#include "menu/menu_state.h"

namespace {

// A pointer lower than this would reach into the button bar, which a page turn
// does not redraw.
constexpr uint16_t LOWEST_SAVED_POINTER_LINE = 639;
constexpr uint16_t NEXT_BUTTON_X = 601;
constexpr uint16_t PREVIOUS_BUTTON_X = 30;

}  // namespace

void draw_contents_entry(const char* title, uint16_t row)
{
    draw_marked_line(title, TITLE_START_COLOUR, static_cast<int16_t>(LIST_TOP_LINE + LIST_ROW_HEIGHT * row));
}

void draw_page()
{
    const uint32_t first = menu_state.first_entry;
    for (uint32_t i = first; i < first + ENTRIES_PER_PAGE && entry_exists(i); ++i) {
        draw_contents_entry(menu_state.contents.titles[i], static_cast<uint16_t>(i - first));
    }
}

// The list area of a new page in one pass: each title's 16 lines written
// once on black, then the rows without a title and the lines under the
// last row cleared. That is what clearing the whole area and drawing the
// page leaves, with no line written twice.
void draw_page_on_black()
{
    const uint32_t first = menu_state.first_entry;
    uint16_t row = 0;
    for (; row < ENTRIES_PER_PAGE && entry_exists(first + row); ++row) {
        draw_marked_line_on(menu_state.contents.titles[first + row], TITLE_START_COLOUR,
                            static_cast<int16_t>(LIST_TOP_LINE + LIST_ROW_HEIGHT * row), SCREEN_WIDTH, 0);
    }
    const uint16_t cleared_from = static_cast<uint16_t>(LIST_TOP_LINE + LIST_ROW_HEIGHT * row);
    fill_rows(0, static_cast<int16_t>(cleared_from), 0, SCREEN_WIDTH, LIST_BOTTOM_LINE - cleared_from + 1u);
}

void turn_page(int16_t direction, PageTrigger trigger)
{
    MenuState& s = menu_state;
    while (mouse_left) {
        mouse_poll();
        pointer_update(s.pointer_image, s.pointer_background);
    }
    s.first_entry = static_cast<uint16_t>(s.first_entry + direction);
    draw_page_on_black();
    if (trigger == TURNED_BY_NEXT_KEY || trigger == TURNED_BY_PREVIOUS_KEY) {
        if (mouse_y >= LIST_TOP_LINE && mouse_y <= LOWEST_SAVED_POINTER_LINE) {
            // The next restore of the pointer then puts back the new page.
            save_block(s.pointer_background, static_cast<int16_t>(mouse_x), static_cast<int16_t>(mouse_y), POINTER_W,
                       POINTER_COUNT);
        }
        mouse_set_position(trigger == TURNED_BY_NEXT_KEY ? NEXT_BUTTON_X : PREVIOUS_BUTTON_X, mouse_y);
    }
    mouse_poll();
    pointer_update(s.pointer_image, s.pointer_background);
}
