// A window destroyed from outside (another X client's XDestroyWindow, as
// `xdotool windowclose` does) sends no close request: SDL only sees the X
// server's DestroyNotify, which it hands on as a window-manager event once
// those are enabled. Without this the host would wait in SDL's event wait
// for ever, and the run would go on without a window.
#pragma once

#include <SDL.h>

// Asks SDL for the window-manager events and takes the X errors of a
// window that is gone (once the window is open).
void watch_for_window_gone();

// Whether `event` says that `window` no longer exists, or an X request
// already found it gone.
bool window_gone(const SDL_Event& event, SDL_Window* window);

// Whether the window is known to be gone: an X request found it gone, or
// note_window_gone was called (on the event that said so).
void note_window_gone();
bool window_gone_noted();
