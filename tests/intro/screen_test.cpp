/*
 * Checks the screen primitives (lines, boxes, points, palette entries, saved blocks, text and mode
 * switches) by drawing with them and reading the result back through scr_point, count or the
 * machine state in pc_. The pixel totals catch stray pixels that checks of single points would
 * miss. The last test starts the machine with a refused mode and runs the fatal path in a child
 * process.
 */
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "intro_fixture.h"
#include "pc/rom_font.h"

using IntroScreenTest = IntroTest;

TEST_F(IntroScreenTest, LineToTheRightEdgeIsClippedAtTheLastColumn)
{
    open(mode_320x200);
    scr_line(0, 5, 320, 5, 7);
    for (int x = 0; x < 320; x++) ASSERT_EQ(scr_point(x, 5), 7) << x;
    // x = 320 of row 5 would be the first byte of row 6 in the window.
    EXPECT_EQ(scr_point(0, 6), 0);
    EXPECT_EQ(count(7), 320);
}

TEST_F(IntroScreenTest, LinesIncludeBothEndsInEveryDirection)
{
    open(mode_320x200);
    struct Case {
        int x1, y1, x2, y2, pixels;
    };
    // A line has one pixel more than its longer side: (20,30) to (40,40) spans 20 columns and 10
    // rows, so 21 pixels. The third case is the same line drawn from its other end.
    const Case cases[] = {
        {10, 10, 10, 10, 1}, {20, 30, 40, 40, 21}, {40, 40, 20, 30, 21}, {100, 50, 100, 20, 31}, {5, 190, 15, 180, 11}};
    for (const Case& c : cases) {
        scr_clear();
        scr_line(c.x1, c.y1, c.x2, c.y2, 9);
        EXPECT_EQ(scr_point(c.x1, c.y1), 9);
        EXPECT_EQ(scr_point(c.x2, c.y2), 9);
        EXPECT_EQ(count(9), c.pixels) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST_F(IntroScreenTest, LineFarOffTheScreenDrawsOnlyItsVisiblePart)
{
    open(mode_320x200);
    scr_line(-1e9, 100, 1e9, 100, 4);
    EXPECT_EQ(count(4), 320);
    scr_line(-50, -50, -10, -10, 5);
    EXPECT_EQ(count(5), 0);
}

TEST_F(IntroScreenTest, FillBoxIncludesBothBoundsAndIsClipped)
{
    open(mode_320x200);
    scr_fill_box(100, 100, 130, 130, 200);
    EXPECT_EQ(count(200), 31 * 31);
    EXPECT_EQ(scr_point(100, 100), 200);
    EXPECT_EQ(scr_point(130, 130), 200);
    EXPECT_EQ(scr_point(131, 130), 0);
    EXPECT_EQ(scr_point(99, 100), 0);

    scr_clear();
    scr_fill_box(-5, -5, 5, 5, 3);
    // Only columns and rows 0 to 5 are visible, which makes 6 * 6 pixels. Of the next box, columns
    // 315 to 319 and rows 195 to 199 remain, 5 * 5.
    EXPECT_EQ(count(3), 36);
    scr_fill_box(315, 195, 330, 210, 2);  // must not wrap into row 0 or beyond the screen
    EXPECT_EQ(count(2), 25);
    EXPECT_EQ(scr_point(0, 0), 3);
}

TEST_F(IntroScreenTest, HalvesLandOnTheEvenRowAlsoBeyondTheWindow)
{
    open(mode_640x350);
    // Row 216 of 640 x 350 lies beyond the first 64 KB: the BIOS pixel path.
    scr_plot(10, 215 + 0.5, 12);
    // 216.5 goes down to 216, where rounding halves up would give 217.
    scr_plot(11, 215 + 1.5, 12);
    EXPECT_EQ(scr_point(10, 216), 12);
    EXPECT_EQ(scr_point(11, 216), 12);
    EXPECT_EQ(count(12), 2);
    // Both sides of the window's end: offset 65535 and 65536.
    scr_plot(255, 102, 9);
    // Row 102 starts at offset 102 * 640 = 65280, so column 256 is the first one beyond the
    // window.
    scr_plot(256, 102, 14);
    EXPECT_EQ(scr_point(255, 102), 9);
    EXPECT_EQ(scr_point(256, 102), 14);
}

TEST_F(IntroScreenTest, SetDacWritesOneEntryThroughThePorts)
{
    open(mode_320x200);
    scr_set_dac(0x165, 63, 21, 0);  // the low byte of the index
    EXPECT_EQ(pc_->dac[0x65][0], 63);
    EXPECT_EQ(pc_->dac[0x65][1], 21);
    EXPECT_EQ(pc_->dac[0x65][2], 0);
}

TEST_F(IntroScreenTest, ModeSwitchReportsTheModeAndHomesTheCursor)
{
    open(mode_640x350);
    EXPECT_EQ(pc_->video_mode.load(), 0x10);
    EXPECT_EQ(scr_width(), 640);
    EXPECT_EQ(scr_height(), 350);
    // Moves the cursor away from its home, so that the check after the switch can fail.
    scr_locate(5, 7);
    open(mode_320x200);
    EXPECT_EQ(pc_->video_mode.load(), 0x13);
    EXPECT_EQ(intro_screen.text_row, 1);
    EXPECT_EQ(intro_screen.text_column, 1);
}

TEST_F(IntroScreenTest, SavedBlockComesBackInPlace)
{
    open(mode_320x200);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) scr_plot(x, y, x + 30 * y);
    // Neighbouring values differ by 1 across and by 30 down, so a block put back shifted or with
    // its sides swapped would show. The values reach 899, and the screen keeps their low byte.
    SavedBlock block = scr_save_block(10, 10, 20, 20);
    EXPECT_EQ(block.width, 11);
    EXPECT_EQ(block.height, 11);
    scr_fill_box(0, 0, 29, 29, 0);
    scr_restore_block(10, 10, block);
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++) {
            int inside = x >= 10 && x <= 20 && y >= 10 && y <= 20;
            ASSERT_EQ(scr_point(x, y), inside ? (x + 30 * y) & 0xFF : 0) << x << "," << y;
        }
}

TEST_F(IntroScreenTest, PrintReplacesTheWholeCellWithTheRomGlyph)
{
    open(mode_320x200);
    scr_fill_box(0, 0, 319, 199, 77);
    scr_text_colour(101);
    // Cells are 8 pixels wide and high and count from 1, so row 2, column 3 starts at pixel (16,
    // 8).
    scr_locate(2, 3);
    scr_print("A\x81");
    for (int c = 0; c < 2; c++) {
        unsigned ch = c == 0 ? 'A' : 0x81;
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++) {
                // A glyph takes 8 bytes, one for each row, with the leftmost pixel in bit 7. A
                // clear bit must give 0 and not the 77 of the fill.
                int on = rom_font_8x8[ch * 8 + row] & (0x80 >> col);
                ASSERT_EQ(scr_point(16 + 8 * c + col, 8 + row), on ? 101 : 0) << c << " " << row << " " << col;
            }
    }
    EXPECT_EQ(intro_screen.text_column, 5);
    EXPECT_EQ(scr_point(15, 8), 77);
    EXPECT_EQ(scr_point(32, 8), 77);
    EXPECT_EQ(scr_point(16, 16), 77);
}

using IntroScreenDeathTest = IntroTest;

// A video BIOS that refuses the intro's mode ends the intro with its message
// and status 1, whichever of its two modes it is.
TEST_F(IntroScreenDeathTest, RefusedModeEndsTheIntroWithItsMessage)
{
    for (const ScreenMode mode : {mode_320x200, mode_640x350}) {
        SCOPED_TRACE(static_cast<int>(mode));
        PcConfig config;
        config.refused_mode = mode;
        start(config);
        EXPECT_EQ(scr_try_set_mode(mode), 0);
        EXPECT_EQ(pc_->video_mode.load(), 3) << "the refused mode is not set";
        // The exit check matches standard error only, so dup2 sends standard output there. The
        // flush comes first: text still buffered from before would otherwise land ahead of the
        // message and break the anchored pattern.
        EXPECT_EXIT((std::fflush(stdout), dup2(2, 1), scr_set_mode(mode)), ::testing::ExitedWithCode(1),
                    "^Unzul\xC3\xA4ssiger Funktionsaufruf\n$");
    }
}
