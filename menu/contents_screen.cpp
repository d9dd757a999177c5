/*
 * Puts the menu's pictures on the screen and blackens the list area, leaving the titles to the
 * caller. At program start the pictures stay until a key or button, then the view scrolls down
 * while lines are cleared; after an article the same end state is set up without the scroll. Both
 * ways finish with the same display start and with no blue in colours 0 to 63.
 */
#include "menu/contents_screen.h"

#include "gfx/gfx.h"
#include "menu/menu_files.h"

namespace {

// Colours 0 to 63 lose their blue in the opening effect, one a frame.
constexpr uint16_t EFFECT_STEPS = 64;

void show_contents_pictures()
{
    show_gfx(PICTURE_FILE_NAME, 2, 0, 0, BACKGROUND_PICTURE.start, BACKGROUND_PICTURE.end);
    show_gfx(PICTURE_FILE_NAME, 0, 0, BUTTON_BAR_LINE, BUTTONS_PICTURE.start, BUTTONS_PICTURE.end);
}

void wait_for_key_or_button()
{
    do {
        mouse_poll();
    } while (read_scancode() == 0 && !mouse_left && !mouse_right);
}

void run_opening_effect()
{
    for (uint16_t k = 0; k < EFFECT_STEPS; ++k) {
        // The view moves three lines a step. The last step, k = 63, ends at 3 * 63 + 2 = 191,
        // which is VISIBLE_TOP_LINE, the start that rebuild_contents_screen sets directly.
        set_display_start(0, 3 * k);
        set_display_start(0, 3 * k + 1);
        set_display_start(0, 3 * k + 2);
        palette_buffer[3 * k + 2] = 0;
        clear_line(SCREEN_BOTTOM_LINE - k);
        set_palette(palette_buffer);
        wait_retrace();
    }
}

}  // namespace

void clear_line(uint16_t y)
{
    fill_row(0, static_cast<int16_t>(y), 0, SCREEN_WIDTH);
}

void build_contents_screen()
{
    black_palette();
    show_contents_pictures();
    fade_in(palette_buffer);
    wait_for_key_or_button();
    run_opening_effect();
    // The effect has blackened lines 416 to 479; the rest of the list area follows.
    for (uint16_t y = SCREEN_BOTTOM_LINE - EFFECT_STEPS; y >= LIST_TOP_LINE; --y) {
        clear_line(y);
    }
    set_palette(palette_buffer);
}

void rebuild_contents_screen()
{
    black_palette();
    show_contents_pictures();
    set_display_start(0, VISIBLE_TOP_LINE);
    for (uint16_t k = 0; k < EFFECT_STEPS; ++k) {
        // Done before fade_in, so the pictures come up in the colours the opening effect ends
        // with.
        palette_buffer[3 * k + 2] = 0;
    }
    for (uint16_t y = SCREEN_BOTTOM_LINE; y >= LIST_TOP_LINE; --y) {
        clear_line(y);
    }
    fade_in(palette_buffer);
}
