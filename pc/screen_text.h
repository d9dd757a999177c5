// The screen's text for the hosts: what the library drew as text in a
// graphics mode, kept by the PC (screen_text.cpp).
#pragma once

#include <cstddef>

#include "pc/state.h"

// The mode set: no text stands on the screen.
void screen_text_forget(PcState& pc);
// `count` bytes of video memory from `start` were filled with one colour:
// the text there is gone.
void screen_text_filled(PcState& pc, uint32_t start, uint32_t count);

// The lines of text within the `height` lines shown from the display start,
// from the top, in code page 437 (blank cells as spaces, trailing blanks
// dropped), joined by '\n' into `out` (at most room - 1 bytes and a 0).
// Returns the length.
std::size_t visible_screen_text(const PcState& pc, int height, char* out, std::size_t room);
