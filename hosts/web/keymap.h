// The page's keys as the PC keyboard's: KeyboardEvent.code to a set 1 make
// code. F11 and F12 are the page's own (fullscreen, screenshot), as they are
// the window's on the desktop, and so are not here.
#pragma once

#include <cstdint>

// 0 for a key the PC keyboard does not have.
uint8_t dom_code_make_code(const char* code);
// The keys the programs read: letters and digits (the set-up answers, the
// keys that type), Space, Enter, Escape, the cursor keys, Page Up and Page
// Down. Only these are taken from the browser; the rest stay its own.
bool dom_code_read_by_programs(const char* code);
