/*
 * Checks how the 640x480 VESA mode is found and opened, and how pixels, rows and blocks reach
 * video memory through a 64 KB bank window. A test that needs special hardware starts a PC from
 * its own PcConfig before opening the mode. The expected results come from two sides: the bytes in
 * video memory and the log of BIOS calls made after a call mark. The last two tests draw the same
 * thing in a slow and a fast way and require the same bytes and the same window moves from both.
 */
#include <unistd.h>

#include "gfx_fixture.h"

#include <cstring>
#include <utility>

using ::testing::ExitedWithCode;

namespace {

// Builds a PC whose mode list holds just these numbers, in this order.
PcConfig with_modes(std::initializer_list<uint16_t> modes)
{
    PcConfig config;
    // Counting from zero makes the given modes replace the list of a default PcConfig instead of
    // following it.
    config.mode_count = 0;
    for (uint16_t mode : modes) config.modes[config.mode_count++] = mode;
    return config;
}

// What one way of drawing left: the screen, the window moves it made, and
// what reading its pixels back gave.
struct Drawn {
    std::vector<uint8_t> video;
    std::vector<uint16_t> window_moves;
    std::vector<uint8_t> read_back;
};

}  // namespace

class GfxVideoTest : public GfxTest {
protected:
    // A 640x480 screen all 11h on a PC of the given window granularity; the
    // call mark to take the window moves from.
    uint32_t fresh_screen(uint16_t granularity_kb)
    {
        PcConfig config;
        config.window_granularity_kb = granularity_kb;
        start_pc(config);
        open_640x480();
        std::memset(pc_->video_memory, 0x11, PC_VIDEO_MEMORY);
        return call_mark();
    }

    // Call it after the pixels have been read back: the window moves then cover both the drawing
    // and the reading.
    Drawn drawn_since(uint32_t mark, std::vector<uint8_t> read_back) const
    {
        return {video_now(), window_moves_since(mark), std::move(read_back)};
    }

    static void expect_alike(const Drawn& expected, const Drawn& got)
    {
        // The byte buffers are compared with ==, so a failure says only that they differ. The
        // window moves are few enough to be worth printing.
        EXPECT_TRUE(expected.video == got.video);
        EXPECT_EQ(expected.window_moves, got.window_moves);
        EXPECT_TRUE(expected.read_back == got.read_back);
    }
};

TEST_F(GfxVideoTest, OpensTheListed640x480ModeAndRemembersTheTextMode)
{
    open_640x480();
    EXPECT_EQ(pc_->video_mode.load(), 0x101);
    EXPECT_EQ(previous_video_mode, 3);
    EXPECT_EQ(bytes_per_line, 640);
    EXPECT_EQ(bank_shift, 0);
    // -1 matches no bank, so the first pixel after opening has to set the window even when it lies
    // in bank 0.
    EXPECT_EQ(current_bank, -1);
    EXPECT_EQ(frame_window.segment, 0xA000);
    EXPECT_EQ(frame_window.offset, 0);

    // Opened again from the VESA mode, the mode left behind is the one remembered.
    open_640x480();
    EXPECT_EQ(previous_video_mode, 0x101);
}

TEST_F(GfxVideoTest, ModeWalkSkipsLowNumbersWithoutACallAndTakesTheFirstMatch)
{
    start_pc(with_modes({0x13, 0x10, 0x100, 0x103, 0x101, 0x101, 0x105}));
    const uint32_t mark = call_mark();
    open_640x480();
    EXPECT_EQ(pc_->video_mode.load(), 0x101);
    std::vector<uint16_t> asked;
    for (const PcCall& call : calls_since(mark, 0x4F01)) asked.push_back(call.cx);
    // 13h and 10h are passed over unasked; the second 101h and 105h are never examined.
    EXPECT_EQ(asked, (std::vector<uint16_t>{0x100, 0x103, 0x101}));
    // vbe_mode_info describes the mode that was taken.
    EXPECT_EQ(vbe_mode_info[0x12] | (vbe_mode_info[0x13] << 8), 640);
}

// As signed 16-bit numbers 8101h is -32511 and FFFEh is -2, so both are below 100h. The empty call
// log shows that they are refused without asking the BIOS, while 101h costs exactly one query.
TEST_F(GfxVideoTest, ModeUsableRefusesNumbersBelow100hAndNegativeOnesUnasked)
{
    const uint32_t mark = call_mark();
    EXPECT_EQ(vbe_mode_usable(0x13), 0);
    EXPECT_EQ(vbe_mode_usable(0x8101), 0);
    EXPECT_EQ(vbe_mode_usable(0xFFFE), 0);
    EXPECT_TRUE(calls_since(mark, 0x4F01).empty());
    EXPECT_EQ(vbe_mode_usable(0x101), 1);
    EXPECT_EQ(calls_since(mark, 0x4F01).size(), 1u);
}

TEST_F(GfxVideoTest, ControllerInfoAnswersWhetherVesaIsThere)
{
    EXPECT_EQ(vbe_get_controller_info(), 1);
    PcConfig config;
    config.vesa_present = false;
    // The second PC replaces the first, and the same call must now answer 0.
    start_pc(config);
    EXPECT_EQ(vbe_get_controller_info(), 0);
}

using GfxVideoDeathTest = GfxTest;

TEST_F(GfxVideoDeathTest, NoVesaEndsWithItsMessage)
{
    PcConfig config;
    config.vesa_present = false;
    start_pc(config);
    // The statement runs in a child process, so the exit does not end the test program.
    // print_to_stderr has to come first in the comma expression, because EXPECT_EXIT matches only
    // what the child writes to stderr. The pattern is anchored at both ends: the message must be
    // the whole output.
    EXPECT_EXIT((print_to_stderr(), open_640x480()), ExitedWithCode(1),
                "^Kritischer Fehler: Kein VESA-Treiber gefunden\n$");
}

TEST_F(GfxVideoDeathTest, NoUsable640x480EndsWithItsMessage)
{
    struct Case {
        const char* what;
        PcConfig config;
    };
    PcConfig granularity_24k;
    // 64 / 24 is no power of two, so no shift turns a bank number into a window position.
    granularity_24k.window_granularity_kb = 24;
    PcConfig planar_640x480;
    planar_640x480.planar_vesa_mode = 0x101;
    const Case cases[] = {
        {"only other sizes", with_modes({0x100, 0x103, 0x105})},
        {"640x480 behind the first FFFFh", with_modes({0x100, 0xFFFF, 0x101})},
        {"a window granularity that is no 64 KB / 2^k", granularity_24k},
        {"640x480 in a memory model that is not packed pixel", planar_640x480},
    };
    // Four different reasons for refusal must lead to the same message and the same status. The
    // trace names the case that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start_pc(c.config);
        EXPECT_EXIT((print_to_stderr(), open_640x480()), ExitedWithCode(1),
                    "^Kritischer Fehler: Geeigneter Video-Modus wurde nicht gefunden\n$");
    }
}

// A BIOS whose mode list pointer leads to memory without FFFFh: the walk
// gives up after one whole segment of numbers. The alarm ends a walk that
// goes round the segment for ever, so that the test fails instead of hanging.
TEST_F(GfxVideoDeathTest, AModeListWithoutFFFFhIsGivenUpAfterOneSegment)
{
    PcConfig unended;
    unended.mode_list_unended = true;
    start_pc(unended);
    // The alarm is set inside the child and counts for it alone. If it goes off after 20 seconds,
    // the child dies of a signal instead of leaving with status 1, and the expectation fails.
    EXPECT_EXIT((print_to_stderr(), alarm(20), open_640x480()), ExitedWithCode(1),
                "^Kritischer Fehler: Geeigneter Video-Modus wurde nicht gefunden\n$");
}

TEST_F(GfxVideoTest, PixelsInOneBankMakeOnePairOfWindowCalls)
{
    open_640x480();
    const uint32_t mark = call_mark();
    // Offsets 641 and 32639 both lie in bank 0: the first pixel makes the two calls, one for each
    // window, and the second pixel makes none.
    put_pixel(1, 1, 0x1234);
    put_pixel(639, 50, 9);
    const std::vector<PcCall> windows = calls_since(mark, 0x4F05);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0].bx, 0);  // window A first
    EXPECT_EQ(windows[1].bx, 1);
    EXPECT_EQ(windows[0].dx, 0);
    EXPECT_EQ(windows[1].dx, 0);
    EXPECT_EQ(pixel(1, 1), 0x34);  // the low 8 bits of the colour
    EXPECT_EQ(pixel(639, 50), 9);
}

TEST_F(GfxVideoTest, BankPositionFollowsTheGranularity)
{
    struct Case {
        uint16_t granularity_kb;
        uint16_t shift;
        uint16_t position_of_bank_1;
    };
    // The BIOS counts window positions in granules, so bank 1 is at 1 << shift: with 4 KB granules
    // the shift is 4 and the position 16, which is 16 * 4 KB = 64 KB.
    const Case cases[] = {{64, 0, 1}, {32, 1, 2}, {4, 4, 16}, {1, 6, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.granularity_kb);
        PcConfig config;
        config.window_granularity_kb = c.granularity_kb;
        start_pc(config);
        open_640x480();
        EXPECT_EQ(bank_shift, c.shift);
        const uint32_t mark = call_mark();
        // 102 * 640 + 256 = 65536, the first byte of bank 1.
        put_pixel(256, 102, 77);  // offset 10000h
        const std::vector<PcCall> windows = calls_since(mark, 0x4F05);
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_EQ(windows[0].dx, c.position_of_bank_1);
        EXPECT_EQ(windows[1].dx, c.position_of_bank_1);
        EXPECT_EQ(current_bank, 1);
        EXPECT_EQ(video(0x10000), 77);
        EXPECT_EQ(get_pixel(256, 102), 77);
    }
}

TEST_F(GfxVideoTest, CrossingBanksMovesTheWindowOnlyAtTheBoundary)
{
    open_640x480();
    const uint32_t mark = call_mark();
    // x = 255 is the last pixel of bank 0 and x = 256 the first of bank 1. Its colour 256 is cut
    // to its low byte, which is why 0 is expected at 10000h.
    for (int x = 0; x < 640; ++x) put_pixel(static_cast<int16_t>(x), 102, static_cast<uint16_t>(x));
    // Line 102 runs from offset FF00h to 10180h: bank 0, then bank 1.
    EXPECT_EQ(calls_since(mark, 0x4F05).size(), 4u);
    EXPECT_EQ(video(0xFFFF), 255);
    EXPECT_EQ(video(0x10000), 0);
    EXPECT_EQ(video(0x10001), 1);
    // Bank 1 is already the current one, so asking for it again must add no call to the four.
    set_bank(1);
    EXPECT_EQ(calls_since(mark, 0x4F05).size(), 4u);
}

TEST_F(GfxVideoTest, GetPixelIsSignExtended)
{
    open_640x480();
    pixel(5, 300) = 0xC8;
    pixel(6, 300) = 0x7F;
    // C8h is 200, and as a signed byte 200 - 256 = -56. Callers that want the colour as 0 to 255
    // must cast the result to uint8_t.
    EXPECT_EQ(get_pixel(5, 300), -56);
    EXPECT_EQ(get_pixel(6, 300), 0x7F);
}

TEST_F(GfxVideoTest, DisplayStartAndTextMode)
{
    open_640x480();
    set_display_start(0, 191);
    EXPECT_EQ(pc_->display_start_x.load(), 0);
    EXPECT_EQ(pc_->display_start_y.load(), 191);
    set_bios_video_mode(3);
    EXPECT_EQ(pc_->video_mode.load(), 3);
    // The text mode was set through the other BIOS call, so this also shows that a VESA mode can
    // follow it and be read back.
    vbe_set_mode(0x101);
    EXPECT_EQ(vbe_get_mode(), 0x101);
}

TEST_F(GfxVideoTest, RowsLandWhereTheirPixelsWouldWithTheSameWindowMoves)
{
    struct Case {
        const char* what;
        uint16_t granularity_kb;
        int16_t x, y;
        uint32_t count;
    };
    const Case cases[] = {
        {"line 102 crosses from bank 0 into bank 1", 64, 0, 102, 640},
        {"three banks in one long row", 64, 100, 100, 140000},
        {"x passes 32767 and goes on at -32768", 64, 32700, 10, 200},
        {"from the left of the screen", 64, -50, 300, 100},
        {"above the screen", 64, 0, -1, 700},
        {"4 KB granules", 4, 600, 409, 80},
    };
    enum Way { PIXELS, ROW, PIXEL_FILL, ROW_FILL };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> row(c.count);
        // 31 is odd, so any 256 pixels in a row all have different values, and a piece that lands
        // a few pixels off is noticed.
        for (uint32_t i = 0; i < c.count; ++i) row[i] = static_cast<uint8_t>(i * 31 + 5);
        // x wraps as a 16-bit coordinate does: from 32700, pixel 67 is at 32767 and pixel 68 at
        // -32768.
        const auto x_of = [&](uint32_t i) { return static_cast<int16_t>(c.x + static_cast<int32_t>(i)); };
        const auto run = [&](Way way) {
            // Each way gets a PC of its own, so both begin with the same memory and no current
            // bank, and only the drawing can make them differ.
            const uint32_t mark = fresh_screen(c.granularity_kb);
            std::vector<uint8_t> read_back(c.count);
            if (way == ROW) put_row(c.x, c.y, row.data(), c.count);
            if (way == ROW_FILL) fill_row(c.x, c.y, 0x1F7, c.count);
            // The way is part of the loop condition, so the loop does nothing for the row ways.
            // 1F7h is wider than a byte: pixel and row fills must cut it alike.
            for (uint32_t i = 0; i < c.count && (way == PIXELS || way == PIXEL_FILL); ++i)
                put_pixel(x_of(i), c.y, way == PIXELS ? row[i] : 0x1F7);
            // Reading back uses the same style as the drawing, so get_row is measured against
            // get_pixel too. The cast undoes the sign extension of get_pixel.
            if (way == ROW || way == ROW_FILL)
                get_row(c.x, c.y, read_back.data(), c.count);
            else
                for (uint32_t i = 0; i < c.count; ++i) read_back[i] = static_cast<uint8_t>(get_pixel(x_of(i), c.y));
            return drawn_since(mark, std::move(read_back));
        };
        for (const auto& [by_pixels, by_rows] : {std::pair{PIXELS, ROW}, std::pair{PIXEL_FILL, ROW_FILL}})
            expect_alike(run(by_pixels), run(by_rows));
    }
}

TEST_F(GfxVideoTest, BlocksOfRowsLandAsTheirRowsWouldWithTheSameWindowMoves)
{
    struct Case {
        const char* what;
        uint16_t granularity_kb;
        int16_t x, y;
        uint32_t width, lines;
    };
    const Case cases[] = {
        {"whole lines over the first bank boundary", 64, 0, 95, 640, 16},
        {"whole lines over three banks", 64, 0, 0, 640, 300},
        {"whole lines in 4 KB granules", 4, 0, 200, 640, 40},
        {"part lines over a bank boundary", 64, 8, 96, 624, 16},
        {"whole lines from above the screen", 64, 0, -3, 640, 8},
        {"lines that pass y = 32767", 64, 0, 32765, 640, 5},
    };
    enum Way { ROWS, BLOCK };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t count = c.width * c.lines;
        std::vector<uint8_t> pixels(count);
        for (uint32_t i = 0; i < count; ++i) pixels[i] = static_cast<uint8_t>(i * 29 + 3);
        // Lines wrap like x does: five lines from 32765 are 32765, 32766, 32767, -32768 and
        // -32767.
        const auto line_of = [&](uint32_t r) { return static_cast<int16_t>(c.y + static_cast<int32_t>(r)); };
        const auto run = [&](Way way, bool fill) {
            const uint32_t mark = fresh_screen(c.granularity_kb);
            std::vector<uint8_t> read_back(count);
            // Blocks are compared with single rows, not with pixels; the test above ties rows to
            // pixels.
            if (way == BLOCK) {
                if (fill)
                    fill_rows(c.x, c.y, 0x1F7, c.width, c.lines);
                else
                    put_rows(c.x, c.y, pixels.data(), c.width, c.lines);
                get_rows(c.x, c.y, read_back.data(), c.width, c.lines);
            } else {
                for (uint32_t r = 0; r < c.lines; ++r) {
                    if (fill)
                        fill_row(c.x, line_of(r), 0x1F7, c.width);
                    else
                        put_row(c.x, line_of(r), pixels.data() + r * c.width, c.width);
                }
                // A second loop, because the block way also writes everything before it reads.
                // Reading each line right after drawing it would move the window in another order.
                for (uint32_t r = 0; r < c.lines; ++r)
                    get_row(c.x, line_of(r), read_back.data() + r * c.width, c.width);
            }
            return drawn_since(mark, std::move(read_back));
        };
        // Copying and filling are both checked, each between its own pair of fresh screens.
        for (const bool fill : {false, true}) expect_alike(run(ROWS, fill), run(BLOCK, fill));
    }
}
