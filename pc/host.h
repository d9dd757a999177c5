// What a host (headless or SDL) does to the PC: it is the keyboard, the mouse
// and the monitor. The PC core does the rest; hosts never write the record
// directly.
#pragma once

#include <cstdint>

#include "pc/state.h"

// A key went down or up: the make code (or make code | 80h) reaches port 60h as
// the keyboard interrupt would see it; a make with a non-zero `character` or a
// known key also stores a keystroke (character, scan code) in the BIOS
// type-ahead buffer. While a program has interrupts disabled the key waits.
void host_key(PcState* pc, uint8_t scancode, bool down, uint8_t character);
// The mouse driver's position becomes (x, y), clamped to its ranges.
void host_mouse_move(PcState* pc, int x, int y);
// button: 0 left, 1 right, 2 middle.
void host_mouse_button(PcState* pc, int button, bool down);
// The whole run ends: every program of it exits with `status`.
void host_quit(PcState* pc, int status);
// Sleeps until video_generation differs from `seen` (a program published a
// changed picture, set a mode, the run ended or was quit), at most
// `timeout_ms` (for ever when negative); returns video_generation.
uint32_t host_wait_for_picture(PcState* pc, uint32_t seen, int timeout_ms);
// A copy of the picture out of the record (render_visible_picture) goes
// between these two, so that it is one published picture and never part of
// the next one: begin is false while a program is drawing (no copy now; its
// publication moves video_generation), end false when a program began to
// draw during the copy after all (the copy is to be dropped). A program
// about to draw waits until end, so the copy is kept short.
bool host_begin_picture_copy(PcState* pc, uint32_t* sequence);
bool host_end_picture_copy(PcState* pc, uint32_t sequence);
