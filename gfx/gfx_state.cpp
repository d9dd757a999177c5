// Every global of the library back to its state at program start.
#include "gfx/gfx.h"

#include <cstring>

#include "gfx/wide_bytes.h"

void gfx_reset_state()
{
    std::memset(vbe_controller_info, 0, sizeof vbe_controller_info);
    std::memset(vbe_mode_info, 0, sizeof vbe_mode_info);
    bytes_per_line = 0;
    bank_shift = 0;
    // Bank 0 is a real one, holding the screen's first 65536 bytes, so -1 stands for none.
    current_bank = -1;
    frame_window = {0xA000, 0x0000};
    previous_video_mode = 0;

    std::memset(palette_buffer, 0, sizeof palette_buffer);
    std::memset(font_data, 0, sizeof font_data);

    mouse_left = 0;
    mouse_right = 0;
    mouse_middle = 0;
    mouse_x = 0;
    mouse_y = 0;
    mouse_old_x = 0;
    mouse_old_y = 0;

    kbd_head_offset = 0;
    kbd_tail_offset = 0;

    // Also lifts an earlier refusal, so a caller wanting the plain path must refuse after this
    // reset.
    refuse_wide_bytes(false);
}
