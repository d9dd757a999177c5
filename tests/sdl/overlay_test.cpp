// The host's words over the picture: lines wrapped to the window, each
// character the ROM font's glyph, light on dark, scaled whole.
#include "hosts/sdl/overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/rom_font.h"

namespace {

TEST(Overlay, LinesBreakAtBlanksElseInsideALongPath)
{
    const struct {
        const char* text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"kurz", 10, {"kurz"}},
        {"", 10, {""}},
        {"gedruckt: 1 Seite in /home/leser", 16, {"gedruckt: 1", "Seite in", "/home/leser"}},
        {"/home/leser/Dokumente/vemi8.pdf", 12, {"/home/leser/", "Dokumente/ve", "mi8.pdf"}},
        // A character is one cell, whatever its bytes.
        {"Größe über", 5, {"Größe", "über"}},
    };
    for (const auto& c : cases) EXPECT_EQ(wrap_overlay_text(c.text, c.columns), c.lines) << c.text;
}

TEST(Overlay, EachCellIsTheRomFontsGlyphScaledWhole)
{
    // Without lines the image has no size at all, not an empty frame.
    EXPECT_EQ(draw_overlay({}, 2).width, 0) << "no lines, no box";
    for (int scale : {1, 3}) {
        // The two lines differ in length on purpose: the cell after "A" has no character of its
        // own and must still be painted.
        const OverlayImage one = draw_overlay({"A", "\xC3\xA4?"}, scale);  // "A", then "ä?"
        ASSERT_GT(one.width, 0);
        EXPECT_EQ(one.pixels.size(), static_cast<std::size_t>(one.width) * static_cast<std::size_t>(one.height));
        EXPECT_EQ(one.width % scale, 0);
        EXPECT_EQ(one.pixels.front(), OVERLAY_FRAME) << "the box has a frame";
        // The frame and the padding grow with the font, so at scale 3 the first cell starts at
        // pixel 21.
        const int frame_and_padding = 7 * scale;
        // Cell (row, column) against the glyph of `code`, pixel by pixel.
        auto cell_is = [&](int row, int column, uint8_t code) {
            int wrong = 0;
            for (int gy = 0; gy < 16; ++gy)
                for (int gx = 0; gx < 8; ++gx) {
                    const bool ink = (rom_font_8x16[code * 16 + gy] & (0x80 >> gx)) != 0;
                    // One sample is taken from each scaled glyph pixel, its last column and line.
                    // At scale 3, column 1 and gx 2 give 21 + 10 * 3 + 2 = 53. A glyph scaled too
                    // small or placed off the grid would miss these points.
                    const int x = frame_and_padding + (column * 8 + gx) * scale + scale - 1;
                    const int y = frame_and_padding + (row * 16 + gy) * scale + scale - 1;
                    const uint32_t p = one.pixels[static_cast<std::size_t>(y * one.width + x)];
                    wrong += p != (ink ? OVERLAY_TEXT : OVERLAY_BACKGROUND);
                }
            return wrong;
        };
        EXPECT_EQ(cell_is(0, 0, 'A'), 0) << scale;
        EXPECT_EQ(cell_is(1, 0, 0x84), 0) << "ä is code page 437's 84h; scale " << scale;
        EXPECT_EQ(cell_is(1, 1, '?'), 0) << scale;
        EXPECT_EQ(cell_is(0, 1, ' '), 0) << "a short line is filled with background; scale " << scale;
    }
}

TEST(Overlay, TheFontGrowsWithTheWindow)
{
    // The pair 599 and 600 stands on both sides of a step. The scale is a whole number, so at 2160
    // lines a character cell is 16 * 5 = 80 pixels high.
    const struct {
        int height, scale;
    } cases[] = {{480, 1}, {599, 1}, {600, 2}, {960, 2}, {1000, 3}, {1440, 4}, {2160, 5}};
    for (const auto& c : cases) EXPECT_EQ(overlay_scale(c.height), c.scale) << c.height;
}

}  // namespace
