// The window's icon, drawn when the window opens: the magazine's one icon
// (icon_picture.h) at 64 x 64, the same the desktop shows. Nothing to
// install, nothing to load.
#pragma once

#include <SDL.h>

#include <cstdint>

constexpr int WINDOW_ICON_SIZE = 64;

// The icon as ARGB pixels, row by row.
void draw_window_icon(uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE]);
void set_window_icon(SDL_Window* window);
