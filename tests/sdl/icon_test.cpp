// The magazine's one icon: what the window sets and what the desktop entry
// shows are the same picture, and its 16-pixel form is the ROM font's "V8".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/icon_picture.h"
#include "hosts/sdl/window_icon.h"
#include "pc/rom_font.h"
#include "tests/support/png_reader.h"

namespace {

// The font's own glyph rows are the yardstick. Both letters fill 8 rows of 16 columns, and in that
// band a pixel may differ from the ground colour only where the font has ink, and must differ
// there.
TEST(Icon, ReadsAt16PixelsAsTheRomFontsV8)
{
    uint32_t icon[16 * 16];
    draw_icon(16, icon);
    // The corner pixel stands for the ground. It lies above the letters, which begin at row 3.
    const uint32_t ground = icon[0];
    int letter_pixels = 0;
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 16; ++x) {
            const unsigned char letter = x < 8 ? 'V' : '8';
            // The top bit of a glyph row is its leftmost pixel: x = 9 is column 1 of the 8 and
            // tests 0x80 >> 1 = 0x40.
            const bool ink = (rom_font_8x8[letter * 8 + row] & (0x80 >> (x % 8))) != 0;
            const uint32_t p = icon[(3 + row) * 16 + x];
            EXPECT_EQ(p != ground, ink) << "row " << row << " column " << x;
            letter_pixels += ink;
        }
    // A blank glyph and a flat icon would agree at every pixel above, so the ink is counted too.
    EXPECT_GT(letter_pixels, 30) << "the letters are there at all";
}

TEST(Icon, TheWindowAndTheDesktopShowTheSamePicture)
{
    uint32_t window[WINDOW_ICON_SIZE * WINDOW_ICON_SIZE];
    draw_window_icon(window);
    std::vector<uint32_t> drawn(WINDOW_ICON_SIZE * WINDOW_ICON_SIZE);
    draw_icon(WINDOW_ICON_SIZE, drawn.data());
    // The window's pixels must have a full top byte. The OR sets it on the drawn side, so whatever
    // draw_icon leaves there does not matter.
    for (int i = 0; i < WINDOW_ICON_SIZE * WINDOW_ICON_SIZE; ++i)
        ASSERT_EQ(window[i], 0xFF000000u | drawn[i]) << "pixel " << i;

    for (int side : {16, 64, 256}) {
        const std::string path = std::string(VEMI_ICON_DIR) + "/" + std::to_string(side) + "x" + std::to_string(side)
                                 + "/de.vemi.MagSystem.png";
        const RgbPicture file = read_png_rgb(path);
        ASSERT_EQ(file.width, side) << path;
        std::vector<uint32_t> at_size(static_cast<std::size_t>(side) * static_cast<std::size_t>(side));
        draw_icon(side, at_size.data());
        // Mismatches are counted so that a stale file gives one failure, not up to 65536 at side
        // 256.
        int wrong = 0;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) wrong += file.at(x, y) != at_size[static_cast<std::size_t>(y * side + x)];
        EXPECT_EQ(wrong, 0) << path;
    }
}

}  // namespace
