// The desktop's keys as the PC's keyboard sends them: one table from SDL's
// key positions to the set-1 make codes of port 60h. The grey keys of the
// extended keyboard (cursor block, right Ctrl and Alt, keypad Enter and /)
// send the make code of the key they copy, without the E0h prefix, since the
// programs look at one byte and know the cursor keys as 72, 75, 77, 80.
#pragma once

#include <SDL_scancode.h>

#include <cstdint>

// 0 for a key the PC keyboard does not have.
uint8_t set1_make_code(SDL_Scancode key);
