/*
 * Takes the program from its start-up checks through the menu and back to text mode. The mouse,
 * the graphics card and the contents are checked before the graphics mode is opened, so a failure
 * is reported without building the screen. The startup palette, contents and pointer image are put
 * into menu_state, from which the drawing and browsing code works until the loop ends.
 */
#include "menu/menu.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/gfx.h"
#include "magtext/contents.h"
#include "menu/browsing.h"
#include "menu/contents_page.h"
#include "menu/contents_screen.h"
#include "menu/menu_files.h"
#include "menu/menu_pointer.h"
#include "menu/menu_state.h"
#include "pc/pc.h"

namespace {

const char* const START_MESSAGE = "PixelKrempel Vovozuv Adozuda 9.5beta >LAMERZ' CHOICE!< loading...\n";
const char* const NO_MOUSE_MESSAGE = "Kritischer Fehler: Kein Maustreiber gefunden\n";
const char* const NO_VESA_MESSAGE = "Kritischer Fehler: Keine Super-VGA-Grafikkarte gefunden\n";
const char* const NO_TEXT_FILE_MESSAGE = "Kritischer Fehler: Textdatei nicht gefunden.\n";
const char* const EMPTY_CONTENTS_MESSAGE = "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n";
// Byte 84h is the a-umlaut of code page 437. The escape ends at the r because that is no hex
// digit; a letter from a to f there would become part of it.
const char* const CLOSING_MESSAGE =
    "PS: Ihr glaubt doch nicht im Ernst, dieses fantastische Mag w\x84re mit einem\n"
    "Diskmag-Creator erstellt worden? ;)\n\n";
const char* const SIGN_OFF = "VEMi-MaGSYSTEM 2.0 vom Vemi-Team - System jetzt offline.\n";

}  // namespace

int run_menu_program()
{
    pc_print(START_MESSAGE);
    if (mouse_reset() == 0) {
        end_in_text_mode(NO_MOUSE_MESSAGE);
    }
    if (vbe_get_controller_info() == 0) {
        end_in_text_mode(NO_VESA_MESSAGE);
    }
    init_keyboard_flush();
    // Has to come before open_vesa_mode, while the text mode's colours are still the current ones.
    read_palette(menu_state.startup_palette);
    run_contents_menu(TEXT_FILE_NAME);
    // Mode 3 is the 80 by 25 colour text mode, set first so that the closing lines are printed in
    // text.
    set_bios_video_mode(3);
    pc_print(CLOSING_MESSAGE);
    pc_print(SIGN_OFF);
    return 0;
}

void run_contents_menu(const char* file_name)
{
    MenuState& s = menu_state;
    s.text_file = pc_open_data_file(file_name, TEXT_FILE_LIMIT);
    if (s.text_file == nullptr) {
        // The code below relies on this call not returning, since it reads from the file at once.
        end_in_text_mode(NO_TEXT_FILE_MESSAGE);
    }
    read_contents(s.text_file, s.contents);
    // A file that cannot be read counts as missing; one without a complete
    // entry leaves nothing to page or open.
    const char* failure = nullptr;
    // Tested before the entry count, because fgetc returns EOF for a read error too and the
    // contents would then merely look short or empty.
    if (std::ferror(s.text_file)) {
        failure = NO_TEXT_FILE_MESSAGE;
    } else if (s.contents.last_entry == NO_ENTRY) {
        failure = EMPTY_CONTENTS_MESSAGE;
    }
    if (failure != nullptr) {
        std::fclose(s.text_file);
        s.text_file = nullptr;
        end_in_text_mode(failure);
    }

    load_font(FONT_FILE_NAME, 16);
    open_vesa_mode(640, 480);
    set_palette(s.startup_palette);
    decode_gfx(PICTURE_FILE_NAME, s.pointer_image, POINTER_BYTES, POINTER_PICTURE.start);
    build_contents_screen();
    // Must follow build_contents_screen, which blackens the area the titles are drawn in.
    draw_page();
    // The pointer drawn here lies above the visible lines and is never seen.
    pointer_init(s.pointer_image, s.pointer_background, 50, 88);
    place_pointer(0, VISIBLE_TOP_LINE + 1);
    // A right click that ended the title screen must not end the menu.
    do {
        mouse_poll();
    } while (mouse_right == 1);

    run_browsing_loop();

    fade_out(palette_buffer);
    std::fclose(s.text_file);
    s.text_file = nullptr;
}
