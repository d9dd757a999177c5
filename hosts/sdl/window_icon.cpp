#include "hosts/sdl/window_icon.h"

#include "hosts/sdl/icon_picture.h"

void draw_window_icon(uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE])
{
    draw_icon(WINDOW_ICON_SIZE, pixels);
    for (int i = 0; i < WINDOW_ICON_SIZE * WINDOW_ICON_SIZE; ++i) pixels[i] |= 0xFF000000u;
}

void set_window_icon(SDL_Window* window)
{
    static uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];
    draw_window_icon(pixels);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
                                                           WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
