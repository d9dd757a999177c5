/*
 * Follows the emulated screen from PcState to a PNG file and back. A snapshot test sets a video
 * mode and writes pixels, text cells and DAC entries straight into the state; snap() then renders
 * a VisiblePicture, writes it as an indexed PNG and reads that file again, so the asserts see
 * palette indices and colours as a reader of the file would. Apart from that, the DAC scaling, the
 * refusals with their messages and the ROM font used for text mode are checked directly.
 */
#include "hosts/shared/visible_picture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "hosts/shared/png_file.h"
#include "pc/rom_font.h"
#include "pc/testing.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// A fresh PC with a blank screen in the given mode, and a snapshot of it
// written to and read back from a file.
class Snapshot : public testing::Test {
protected:
    // The tests set only the bytes they care about and rely on zero elsewhere, for instance when
    // they expect index 0 or black. The line length is not set here, so the VESA tests give their
    // own bytes_per_line.
    void SetUp() override
    {
        pc = pc_create_for_test();
        ASSERT_NE(pc, nullptr);
        std::memset(pc->video_memory, 0, sizeof pc->video_memory);
        std::memset(pc->dac, 0, sizeof pc->dac);
        std::memset(pc->text_screen, 0, sizeof pc->text_screen);
        pc->display_start_x = 0;
        pc->display_start_y = 0;
    }

    // Uses EXPECT throughout because the fatal ASSERT macros need a function returning void. After
    // a failure it still returns whatever was read, which is why callers assert width and height
    // before they look at pixels.
    StoredPng snap(const char* name)
    {
        VisiblePicture picture;
        std::string error;
        EXPECT_TRUE(render_visible_picture(*pc, picture, error)) << error;
        std::string path = test_support::program_scratch_dir().file(std::string("headless_") + name + ".png");
        EXPECT_TRUE(write_indexed_png(path.c_str(), picture, error)) << error;
        StoredPng png = read_stored_png(path);
        EXPECT_TRUE(png.ok) << path;
        EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE_FOR_TEST);
        EXPECT_EQ(png.bit_depth, 8);
        EXPECT_EQ(png.palette.size(), 256u * 3u);
        return png;
    }

    // Colour type 3 means indexed colour in the PNG format.
    static constexpr int PNG_COLOR_TYPE_PALETTE_FOR_TEST = 3;
    PcState* pc = nullptr;
};

// Scaling is value * 255 / 63, rounded to nearest: 11 gives 44.52 and so 45, where truncating or
// repeating the upper bits would give 44. Inputs above 63 lose their top two bits first, so 64
// counts as 0 and 0x7F as 63.
TEST(SnapshotScale, DacComponentsBecomeEightBitsRounded)
{
    const uint8_t cases[][2] = {
        {0, 0},    {1, 4},    {11, 45},  {15, 61},  {21, 85}, {32, 130},  {42, 170},
        {48, 194}, {52, 210}, {62, 251}, {63, 255}, {64, 0},  {0x7F, 255}};  // the DAC keeps only six bits
    for (const auto& c : cases) EXPECT_EQ(dac_to_8bit(c[0]), c[1]) << int(c[0]);
}

// One byte is one pixel at y * 320 + x, and its value must reach the file unchanged.
TEST_F(Snapshot, Mode13hKeepsPixelValuesAndTheDac)
{
    pc->video_mode = 0x13;
    pc->video_memory[0] = 7;
    pc->video_memory[319] = 200;
    pc->video_memory[199 * 320 + 5] = 255;
    pc->video_memory[320 * 200] = 9;  // beyond the screen
    const uint8_t dac[][4] = {{7, 63, 0, 32}, {200, 1, 21, 62}, {255, 10, 20, 30}};
    // The first byte of a row is the DAC entry, the other three its red, green and blue.
    for (const auto& e : dac) std::memcpy(pc->dac[e[0]], &e[1], 3);

    StoredPng png = snap("mode13");
    ASSERT_EQ(png.width, 320u);
    ASSERT_EQ(png.height, 200u);
    EXPECT_EQ(png.at(0, 0), 7);
    EXPECT_EQ(png.at(319, 0), 200);
    EXPECT_EQ(png.at(5, 199), 255);
    EXPECT_EQ(png.at(0, 1), 0);
    EXPECT_EQ(png.colour(7), 0xFF0082u);
    EXPECT_EQ(png.colour(200), 0x0455FBu);
    // The components 10, 20 and 30 scale to 40, 81 and 121, which is 0x28, 0x51 and 0x79.
    EXPECT_EQ(png.colour(255), 0x285179u);
    EXPECT_EQ(png.colour(0), 0u);
}

// Memory holds one colour number per byte here, and the picture keeps that number as its index.
// The palette entry for it comes from the DAC entry the attribute palette selects: 6 takes entry
// 20, 8 takes 56 and 15 takes 63.
TEST_F(Snapshot, Mode10hShowsColourNumbersThroughTheAttributePalette)
{
    pc->video_mode = 0x10;
    pc->video_memory[0] = 6;
    pc->video_memory[349 * 640 + 639] = 8;
    pc->video_memory[100 * 640 + 10] = 0x1F;  // only the four plane bits count
    const uint8_t brown[3] = {42, 21, 0};
    const uint8_t not_shown[3] = {63, 63, 63};
    std::memcpy(pc->dac[20], brown, 3);
    // White at DAC entry 6 makes a direct lookup, bypassing the attribute palette, show up as a
    // wrong colour.
    std::memcpy(pc->dac[6], not_shown, 3);
    const uint8_t grey[3] = {21, 21, 21};
    std::memcpy(pc->dac[56], grey, 3);
    const uint8_t white[3] = {63, 63, 63};
    std::memcpy(pc->dac[63], white, 3);

    StoredPng png = snap("mode10");
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 350u);
    EXPECT_EQ(png.at(0, 0), 6);
    EXPECT_EQ(png.at(639, 349), 8);
    EXPECT_EQ(png.at(10, 100), 15);
    EXPECT_EQ(png.colour(6), 0xAA5500u) << "colour 6 selects DAC entry 20, not 6";
    EXPECT_EQ(png.colour(8), 0x555555u);
    EXPECT_EQ(png.colour(15), 0xFFFFFFu);
    EXPECT_EQ(png.colour(20), 0u) << "no colour number selects entry 20 of the picture";
}

// 80 by 25 cells of 8 by 16 pixels give 640 by 400. The attribute's low four bits are the
// foreground and the next three the background: 0x1E is 14 on 1, and 0x9C is 12 on 1 with the top
// bit left out.
TEST_F(Snapshot, TextModeDrawsTheScreenWithTheRomFont)
{
    pc->video_mode = 0x03;
    for (auto& row : pc->text_screen)
        for (auto& cell : row) {
            cell[0] = ' ';
            cell[1] = 0x07;
        }
    pc->text_screen[2][3][0] = 'A';
    pc->text_screen[2][3][1] = 0x1E;  // yellow on blue
    pc->text_screen[24][79][0] = 0xDB;
    pc->text_screen[24][79][1] = 0x9C;  // blink bit: background stays blue
    const uint8_t blue[3] = {0, 0, 42}, yellow[3] = {63, 63, 21}, grey[3] = {42, 42, 42};
    std::memcpy(pc->dac[1], blue, 3);
    std::memcpy(pc->dac[62], yellow, 3);
    std::memcpy(pc->dac[7], grey, 3);

    StoredPng png = snap("text");
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 400u);
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph row is its leftmost pixel. The cell in row 2, column 3 starts at x
            // 24, y 32.
            bool on = rom_font_8x16['A' * 16 + y] & (0x80 >> x);
            lit += on;
            ASSERT_EQ(png.at(3 * 8 + x, 2 * 16 + y), on ? 14 : 1) << x << "," << y;
        }
    // Without this count a blank glyph would pass the loop above, as font and picture would agree
    // on nothing but background.
    EXPECT_GT(lit, 20) << "the glyph of 'A' is drawn";
    EXPECT_EQ(png.at(0, 0), 0) << "a blank on grey shows the black background";
    EXPECT_EQ(png.at(639, 399), 12) << "full block in light red";
    EXPECT_EQ(png.colour(14), 0xFFFF55u);
    EXPECT_EQ(png.colour(1), 0x0000AAu);
    EXPECT_EQ(png.colour(7), 0xAAAAAAu);
}

TEST_F(Snapshot, VesaModeShowsTheLinesFromTheDisplayStart)
{
    pc->video_mode = 0x101;
    pc->bytes_per_line = 640;
    pc->display_start_y = 191;
    pc->video_memory[191 * 640 + 0] = 1;
    pc->video_memory[(191 + 5) * 640 + 7] = 42;
    pc->video_memory[(191 + 479) * 640 + 639] = 99;
    pc->video_memory[190 * 640 + 0] = 77;  // above the visible lines

    StoredPng png = snap("vesa101");
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 480u);
    EXPECT_EQ(png.at(0, 0), 1);
    EXPECT_EQ(png.at(7, 5), 42);
    EXPECT_EQ(png.at(639, 479), 99);
}

TEST_F(Snapshot, LinesBeyondVideoMemoryShowBlack)
{
    pc->video_mode = 0x105;
    pc->bytes_per_line = 1024;
    pc->display_start_y = 2000;  // 2000 + 768 lines of 1 KB do not fit in 2 MB
    pc->video_memory[PC_VIDEO_MEMORY - 1] = 5;
    StoredPng png = snap("vesa105");
    ASSERT_EQ(png.width, 1024u);
    ASSERT_EQ(png.height, 768u);
    EXPECT_EQ(png.at(1023, 2047 - 2000), 5);
    EXPECT_EQ(png.at(0, 48), 0);
}

TEST_F(Snapshot, RefusesAModeItCannotShowAndAFileItCannotWrite)
{
    pc->video_mode = 0x12;
    VisiblePicture picture;
    std::string error;
    EXPECT_FALSE(render_visible_picture(*pc, picture, error));
    EXPECT_EQ(error, "video mode 0x12 cannot be shown");

    pc->video_mode = 0x13;
    // The render has to succeed here, so that the bad path is the only cause of the failure that
    // follows.
    ASSERT_TRUE(render_visible_picture(*pc, picture, error));
    EXPECT_FALSE(write_indexed_png("/nonexistent-dir/x.png", picture, error));
    EXPECT_EQ(error, "cannot write '/nonexistent-dir/x.png': No such file or directory");
}

// Glyphs lie one after another, one byte per pixel row, so character c starts at c * height: 'A'
// is at 520 in the 8x8 font and at 1040 in the 8x16 one.
TEST(RomFont, HasADistinctGlyphForEveryVisibleCharacter)
{
    struct Rom {
        const uint8_t* glyphs;
        int height;
    };
    for (Rom rom : {Rom{rom_font_8x8, 8}, Rom{rom_font_8x16, 16}}) {
        for (int c : {0x00, 0x20, 0xFF}) {
            for (int y = 0; y < rom.height; ++y) EXPECT_EQ(rom.glyphs[c * rom.height + y], 0) << c;
        }
        for (int y = 0; y < rom.height; ++y) EXPECT_EQ(rom.glyphs[0xDB * rom.height + y], 0xFF) << "full block";
        // Codes 0x00, 0x20 and 0xFF are left out because all three are blank and would count as
        // equal. Starting b at a + 1 compares each pair once.
        for (int a = 1; a < 255; ++a) {
            if (a == 0x20) continue;
            for (int b = a + 1; b < 255; ++b) {
                if (b == 0x20) continue;
                EXPECT_NE(std::memcmp(rom.glyphs + a * rom.height, rom.glyphs + b * rom.height, rom.height), 0)
                    << "8x" << rom.height << ": " << std::hex << a << " and " << b << " look the same";
            }
        }
    }
}

}  // namespace
