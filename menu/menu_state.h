// The menu's own state for one run: the contents, the page shown, the pointer
// buffers and the colours of the text mode.
#pragma once

#include <cstdint>
#include <cstdio>

#include "gfx/input.h"
#include "gfx/palette.h"
#include "magtext/contents.h"

// The pointer's blocks are gfx's; its picture fills one of them.
static_assert(POINTER_BYTES == POINTER_WIDTH * POINTER_ROWS);

// last_entry of a contents section without a complete entry.
constexpr uint16_t NO_ENTRY = 0xFFFF;

struct MenuState {
    ContentsList contents;
    // The entry in list row 0: 0, 24, 48 and so on.
    uint16_t first_entry;
    // The scan code read in the current pass of the browsing loop, 0 for none.
    uint8_t code;
    std::FILE* text_file;
    uint8_t pointer_image[POINTER_BYTES];
    uint8_t pointer_background[POINTER_BYTES];
    Palette startup_palette;
};

extern MenuState menu_state;

void reset_menu_state();

// 1 when entry i was read from the contents section. last_entry is FFFFh when
// there is none, so a plain i <= last_entry would let every index through.
int entry_exists(uint32_t i);
