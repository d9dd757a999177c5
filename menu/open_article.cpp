#include "menu/open_article.h"

#include "gfx/gfx.h"
#include "menu/contents_page.h"
#include "menu/contents_screen.h"
#include "menu/menu_files.h"
#include "menu/menu_pointer.h"
#include "menu/menu_state.h"
#include "pc/pc.h"

void open_article(uint16_t entry)
{
    MenuState& s = menu_state;
    vbe_set_mode(previous_video_mode);

    // An empty name is nothing on a command line, so the reader then gets no
    // argument. Its exit status, and whether it could be started, change nothing.
    const char* name = s.contents.names[entry];
    const char* const with_name[] = {READER_FILE_NAME, name, nullptr};
    const char* const without_name[] = {READER_FILE_NAME, nullptr};
    pc_exec(READER_FILE_NAME, name[0] != 0 ? with_name : without_name);

    load_font(FONT_FILE_NAME, 16);
    open_vesa_mode(640, 480);
    rebuild_contents_screen();
    draw_page();
    // pointer_init polls once, which leaves the place of the choice in the old position.
    pointer_init(s.pointer_image, s.pointer_background, 50, 88);
    place_pointer(mouse_old_x, mouse_old_y);
    do {
        mouse_poll();
    } while (mouse_right != 0);
    // The key that ended the reader (Escape acts there at once) may still be
    // held: it must not act in the menu too, so the menu goes on only after
    // it was let go, as after every key it takes itself.
    while (read_scancode() != 0) {
        flush_keyboard();
    }
    flush_keyboard();
}
