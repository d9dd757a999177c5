// The page's keys as the PC keyboard's: KeyboardEvent.code to a set 1 make
// code. F11 and F12 are the page's own (fullscreen, screenshot), as they are
// the window's on the desktop, and so are not here.
#pragma once

#include <cstdint>

// 0 for a key the PC keyboard does not have.
uint8_t dom_code_make_code(const char* code);
