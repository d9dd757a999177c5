/*
 * Paints two glyphs of the 8 x 16 ROM font at double size into a pixel array and gives it to SDL
 * as the window's icon through a temporary surface.
 */
#include "hosts/sdl/window_icon.h"

#include "pc/rom_font.h"

void draw_window_icon(uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE])
{
    const unsigned char letters[2] = {'V', '8'};
    for (int y = 0; y < WINDOW_ICON_SIZE; ++y)
        for (int x = 0; x < WINDOW_ICON_SIZE; ++x) {
            int glyph_x = x / 2, row = y / 2;
            // A glyph is 16 bytes, one per row, leftmost pixel in the top bit: x = 20 gives
            // glyph_x 10, the second letter, mask 0x20.
            uint8_t bits = rom_font_8x16[letters[glyph_x / 8] * 16 + row];
            bool ink = (bits & (0x80 >> (glyph_x % 8))) != 0;
            // Ink from yellow at the top to red at the bottom, on dark blue.
            uint32_t ink_colour = 0xFF000000u | 0xFF0000u | static_cast<uint32_t>(0xE0 - y * 6) << 8 | 0x20u;
            uint32_t ground = 0xFF000000u | static_cast<uint32_t>(0x10 + y) << 8 | static_cast<uint32_t>(0x40 + y * 2);
            pixels[y * WINDOW_ICON_SIZE + x] = ink ? ink_colour : ground;
        }
}

void set_window_icon(SDL_Window* window)
{
    // The surface below borrows this array instead of copying it, so the pixels must outlive the
    // surface.
    static uint32_t pixels[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];
    draw_window_icon(pixels);
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels, WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
                                                           WINDOW_ICON_SIZE * 4, SDL_PIXELFORMAT_ARGB8888);
    if (icon == nullptr) return;
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}
