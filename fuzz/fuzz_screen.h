// The screen that the drawing targets draw on: a fresh PC in the library's
// 640 x 480 mode, as the menu and the reader open it.
#pragma once

#include "gfx/gfx.h"
#include "pc/testing.h"

inline void fuzz_open_screen()
{
    pc_create_for_test();
    gfx_reset_state();
    open_vesa_mode(640, 480);
}
