// Whether a window manager runs that can make the window fullscreen. On a
// bare X server (Xvfb, a kiosk session, a remote display without a desktop)
// nobody answers SDL's fullscreen request; the window then covers the
// display itself, as a borderless window of the display's size.
#pragma once

#include <SDL.h>

bool desktop_does_fullscreen(SDL_Window* window);
