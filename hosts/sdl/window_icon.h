// The window's icon, drawn when the window opens: "V8", the magazine's
// letter and issue, in the ROM font, doubled to 32 x 32, in the colours of
// the demo issue's title lines. Nothing to install, nothing to load.
#pragma once

#include <SDL.h>

#include <cstdint>

constexpr int WINDOW_ICON_SIZE = 32;

// The icon as 32 x 32 ARGB pixels, row by row.
void draw_window_icon(uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE]);
void set_window_icon(SDL_Window* window);
