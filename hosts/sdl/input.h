// The desktop's keyboard and mouse as the PC's: keys become make and break
// codes with their keystroke character, the pointer becomes the mouse
// driver's position, and a position the program sets moves the desktop
// pointer along. The window's own keys (F1, Alt+Enter, F11, F12, Ctrl+F10,
// F9, Ctrl+C, and speech's F5 and F6) are taken here and never reach the PC; while the help of F1 is open,
// every key and button closes it and reaches the PC neither.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "hosts/sdl/window.h"
#include "pc/state.h"

enum class WindowKey { none, fullscreen, screenshot, grab, scaling, help, help_closed, copy, read_again, stop_speech };

// Which of the window's own keys a key press is.
WindowKey window_key(SDL_Scancode key, uint16_t modifiers);

struct InputState {
    // A key down waits here for its text (SDL sends the text right after the
    // key), so that both go to the BIOS as one keystroke.
    uint8_t pending_make = 0;
    bool swallowed[SDL_NUM_SCANCODES] = {};  // window keys held: their release stays here too
    int last_x = -1, last_y = -1;            // driver position last sent
    uint32_t seen_set_generation = 0;
    bool button_swallowed[8] = {};  // a button that closed the help: its release stays here too
    bool help_open = false;         // the host's help over the picture takes the next key or button
};

// Handles one event; returns the window key it was, if any.
WindowKey handle_input_event(PcState* pc, const HostWindow& w, InputState& in, const SDL_Event& e);
// Sends a key down that got no text (cursor keys, Escape, Ctrl+letter, ...).
void flush_pending_key(PcState* pc, InputState& in);
// When the program has set the mouse position, the desktop pointer goes
// there too (only while it is over the window).
void follow_program_pointer(PcState* pc, const HostWindow& w, InputState& in);
