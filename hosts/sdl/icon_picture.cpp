#include "hosts/sdl/icon_picture.h"

#include "pc/rom_font.h"

namespace {

constexpr uint32_t GROUND = 0x101850u;
constexpr int LETTERS_TOP = 3;  // grid rows 3-10 hold the letters
constexpr int LINE_ROW = 12;    // rows 12-13 the rainbow line
constexpr uint32_t RAINBOW[ICON_GRID] = {0xFF2020u, 0xFF5020u, 0xFF8020u, 0xFFB020u, 0xFFE020u, 0xC0F020u,
                                         0x60E040u, 0x20D080u, 0x20C0C0u, 0x2090E0u, 0x2060FFu, 0x4040FFu,
                                         0x7030FFu, 0xA030E0u, 0xD030C0u, 0xFF30A0u};

uint32_t grid_cell(int gx, int gy)
{
    if (gy >= LINE_ROW && gy < LINE_ROW + 2) return RAINBOW[gx];
    const int row = gy - LETTERS_TOP;
    if (row < 0 || row >= 8) return GROUND;
    const unsigned char letter = gx < 8 ? 'V' : '8';
    const bool ink = (rom_font_8x8[letter * 8 + row] & (0x80 >> (gx % 8))) != 0;
    // Light yellow at the top of the letters to orange at their foot.
    return ink ? 0xFF0000u | static_cast<uint32_t>(0xF0 - row * 14) << 8 | 0x40u : GROUND;
}

}  // namespace

void draw_icon(int side, uint32_t* rgb)
{
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) rgb[y * side + x] = grid_cell(x * ICON_GRID / side, y * ICON_GRID / side);
}
