/*
 * Runs one article from opening the text file to the return to text mode. start_reader fills
 * reader_state and article_block and draws the first page. run_loop_pass then polls keyboard and
 * mouse once and hands a command to paging, printing or the colour step, and show_article repeats
 * it until quit_requested is set. Afterwards end_reader closes the file and resets the video mode.
 */
#include "reader/reader.h"

#include <cstdlib>

#include "gfx/gfx.h"
#include "gfx/scan_codes.h"
#include "magtext/issue_format.h"
#include "pc/pc.h"
#include "reader/colour_schemes.h"
#include "reader/paging.h"
#include "reader/printing.h"
#include "reader/reader_state.h"
#include "reader/text_area.h"

namespace {

// An article without a line: the bar stands full at once.
constexpr uint16_t EMPTY_ARTICLE_BAR_UNIT = 400;

// Mouse zones of the control panel, bounds inclusive. Print and previous page
// share x 320-329: print is tested first and waits for the release.
constexpr uint16_t PANEL_TOP = 400;
constexpr uint16_t PANEL_BOTTOM = 479;

// Tests the state left by the last mouse_poll. Callers give only the x range, since the zones
// share the panel's rows.
int left_click_in(uint16_t left, uint16_t right)
{
    return mouse_left && mouse_x >= left && mouse_x <= right && mouse_y >= PANEL_TOP && mouse_y <= PANEL_BOTTOM;
}

}  // namespace

void run_reader(int argc, const char* const argv[])
{
    if (argc < 2) {
        pc_print(
            "Hehe, du Schlingel bist auf die Idee gekommen, dieses File in EXE umzubenennen?\n"
            "Starte den Vemi aber trotzdem lieber mit vemi8.exe.\n\n");
        pc_exit(0);
    }
    show_article(argv[1]);
}

void show_article(const char* name)
{
    start_reader(name);
    while (!reader_state.quit_requested) {
        run_loop_pass();
    }
    end_reader();
    pc_exit(0);
}

void start_reader(const char* name)
{
    reader_state.article_name = name;
    if (!open_text_file(reader_state.text, TEXT_FILE_NAME)) {
        end_in_text_mode("Kritischer Fehler: Textdatei nicht gefunden.\n");
    }
    decode_gfx(PICTURE_FILE_NAME, reader_state.pointer_image, POINTER_BYTES, POINTER_PICTURE.start);
    init_keyboard_flush();
    load_font(FONT_FILE_NAME, 16);
    open_vesa_mode(640, 480);
    black_palette();
    show_gfx(PICTURE_FILE_NAME, 2, 0, 400, PANEL_PICTURE.start, PANEL_PICTURE.end);

    if (!find_article(reader_state.text, name)) {
        // No section has this name: back to the mode the reader found, then text.
        close_text_file(reader_state.text);
        vbe_set_mode(previous_video_mode);
        end_in_text_mode("Kritischer Fehler: Artikel nicht gefunden.\n");
    }
    const uint16_t lines = count_article_lines(reader_state.text);
    // The bar has 400 rows and a page 25 lines, so a page gets 400 * 25 / lines rows: 100 lines
    // give 100 rows, 75 lines give 133. Above 10000 lines the quotient is 0 and the bar stays one
    // row high.
    reader_state.bar_unit = lines == 0 ? EMPTY_ARTICLE_BAR_UNIT : static_cast<uint16_t>(10000 / lines);

    // Counting has read up to the end of the section, so the article is searched again before its
    // first block is read.
    find_article(reader_state.text, name);
    const int16_t result = read_article_block(reader_state.text, article_block);
    if (result < 0) {
        // No line at all: the article shows as one empty line.
        article_block.slots[0][0] = 0;
        reader_state.last_line = 0;
    } else {
        reader_state.last_line = static_cast<uint16_t>(result);
    }
    reader_state.top_line = 0;
    reader_state.block_base = 0;

    // The bounds are inclusive: 24 draws a full page of 25 lines, while a block of 10 lines ends
    // at its last line, 9.
    draw_block_lines(0, reader_state.last_line < 25 ? reader_state.last_line : 24);
    draw_scroll_bar(0, 0, reader_state.bar_unit);
    fade_in(palette_buffer);
    pointer_init(reader_state.pointer_image, reader_state.pointer_background, 0, 0);
}

void run_loop_pass()
{
    const uint8_t code = read_scancode();
    if (code != 0) {
        flush_keyboard();
    }
    mouse_poll();
    if (mouse_x != mouse_old_x || mouse_y != mouse_old_y) {
        pointer_update(reader_state.pointer_image, reader_state.pointer_background);
    }
    if (code == SCAN_C || code == SCAN_F) {
        wait_for_release();
        next_colour_scheme();
    }
    if (code == SCAN_P || code == SCAN_D || left_click_in(160, 329)) {
        print_block();
    }
    // The exit does not wait for the button or key to come up. The flag is looked at only after
    // this pass has finished.
    if (code == SCAN_ESCAPE || mouse_right || left_click_in(0, 159)) {
        reader_state.quit_requested = 1;
    }
    if (code == SCAN_DOWN || code == SCAN_PAGE_DOWN || left_click_in(490, 639)) {
        // Without this wait a held button would turn another page on each pass. It also leaves
        // mouse_left clear for the zone test below.
        wait_for_release();
        next_page_step();
    }
    if (code == SCAN_UP || code == SCAN_PAGE_UP || left_click_in(320, 480)) {
        wait_for_release();
        previous_page_step();
    }
}

void end_reader()
{
    fade_out(palette_buffer);
    close_text_file(reader_state.text);
    vbe_set_mode(previous_video_mode);
    // BIOS mode 3 is the 80 x 25 colour text mode, so the program ends there whatever mode it
    // found at the start.
    set_bios_video_mode(3);
}
