/*
 * Runs the contents menu in passes, each taking one key or, when there is none, one mouse reading.
 * A key either moves the pointer or becomes a code, after which the pointer is redrawn if it
 * moved. The page and list tests then look at the code, the left button and the pointer position
 * together, so keys and mouse share one path to turn_page and open_article. The page shown is held
 * in menu_state between passes.
 */
#include "menu/browsing.h"

#include <cstdint>

#include "gfx/gfx.h"
#include "gfx/scan_codes.h"
#include "menu/contents_page.h"
#include "menu/contents_screen.h"
#include "menu/menu_state.h"
#include "menu/open_article.h"

namespace {

// The height of one list row, so an arrow key moves the pointer by one entry.
constexpr uint16_t KEY_STEP = 16;
// Cursor down stops in list row 23, on the top line of the button bar.
constexpr uint16_t LOWEST_KEY_Y = 654;

// Page buttons on the button bar, bounds inclusive.
constexpr uint16_t BUTTON_TOP = 654;
constexpr uint16_t BUTTON_BOTTOM = 669;
constexpr uint16_t PREVIOUS_BUTTON_RIGHT = 51;
constexpr uint16_t NEXT_BUTTON_LEFT = 588;
constexpr uint16_t NEXT_BUTTON_RIGHT = 639;

int on_button_bar_zone(uint16_t left, uint16_t right)
{
    return mouse_x >= left && mouse_x <= right && mouse_y >= BUTTON_TOP && mouse_y <= BUTTON_BOTTOM;
}

// A key moves the pointer itself; it acts once, when it has been released.
uint8_t take_key(uint8_t code)
{
    // The pass redraws the pointer when the old and new positions differ, so the old one must be
    // saved before the key changes it.
    mouse_old_x = mouse_x;
    mouse_old_y = mouse_y;
    if (code == SCAN_UP) {
        mouse_y = static_cast<uint16_t>(mouse_y - KEY_STEP);
    } else if (code == SCAN_DOWN) {
        mouse_y = static_cast<uint16_t>(mouse_y + KEY_STEP);
        if (mouse_y > LOWEST_KEY_Y) {
            mouse_y = LOWEST_KEY_Y;
        }
    } else if (code == SCAN_LEFT) {
        // Left and Right take on the page codes here, so the tests in run_browsing_pass and the
        // trigger given to turn_page need only those two.
        code = SCAN_PAGE_UP;
    } else if (code == SCAN_RIGHT) {
        code = SCAN_PAGE_DOWN;
    }
    mouse_set_position(mouse_x, mouse_y);
    while (read_scancode() != 0) {
        flush_keyboard();
    }
    flush_keyboard();
    return code;
}

}  // namespace

int run_browsing_pass()
{
    MenuState& s = menu_state;
    uint8_t code = read_scancode();
    if (code != 0) {
        code = take_key(code);
    } else {
        mouse_poll();
    }
    s.code = code;

    if (mouse_x != mouse_old_x || mouse_y != mouse_old_y) {
        pointer_update(s.pointer_image, s.pointer_background);
    }

    // The next page must have at least its first entry. With 50 entries first_entry goes 0, 24,
    // 48; at 48 the test asks for entry 72 and fails.
    if ((code == SCAN_PAGE_DOWN || (mouse_left && on_button_bar_zone(NEXT_BUTTON_LEFT, NEXT_BUTTON_RIGHT)))
        && entry_exists(static_cast<uint32_t>(s.first_entry) + ENTRIES_PER_PAGE)) {
        turn_page(ENTRIES_PER_PAGE, code == SCAN_PAGE_DOWN ? TURNED_BY_NEXT_KEY : TURNED_BY_MOUSE);
    }

    // first_entry moves in steps of 24 from 0, so a nonzero value is at least 24 and the
    // subtraction cannot wrap.
    if ((code == SCAN_PAGE_UP || (mouse_left && on_button_bar_zone(0, PREVIOUS_BUTTON_RIGHT))) && s.first_entry != 0) {
        turn_page(-ENTRIES_PER_PAGE, code == SCAN_PAGE_UP ? TURNED_BY_PREVIOUS_KEY : TURNED_BY_MOUSE);
    }

    if ((mouse_left && mouse_y >= LIST_TOP_LINE && mouse_y <= LIST_BOTTOM_LINE) || code == SCAN_ENTER
        || code == SCAN_SPACE) {
        // Above the list the unsigned difference wraps, giving a row beyond every entry.
        const uint16_t row = static_cast<uint16_t>(mouse_y - LIST_TOP_LINE) / LIST_ROW_HEIGHT;
        const uint32_t i = static_cast<uint32_t>(s.first_entry) + row;
        // An entry whose name starts with @ is listed like the others but does not open.
        if (entry_exists(i) && s.contents.names[i][0] != '@') {
            open_article(static_cast<uint16_t>(i));
        }
    }

    return mouse_right == 1 || code == SCAN_ESCAPE;
}

void run_browsing_loop()
{
    while (!run_browsing_pass()) {
    }
}
