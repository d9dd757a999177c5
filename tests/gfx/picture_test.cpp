#include <algorithm>
#include <cstring>

#include "gfx/wide_bytes.h"
#include "gfx_fixture.h"
#include "tests/support/picture_reference.h"

using ::testing::ExitedWithCode;

class GfxPictureTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        open_640x480();
        std::memset(pc_->video_memory, 0xEE, 640 * 480);
    }

    std::vector<int> row(int x, int y, int count)
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i) values.push_back(pixel(x + i, y));
        return values;
    }
};

TEST_F(GfxPictureTest, RunsAreWrittenWholeAndSpillIntoTheNextRow)
{
    constexpr int E = 0xEE;  // untouched
    struct Case {
        const char* what;
        uint16_t width;
        std::vector<uint8_t> data;
        std::vector<int> first_row;
        std::vector<int> second_row;
    };
    const Case cases[] = {
        {"run of three and a single pixel", 4, {0xC3, 0x05, 0x07}, {5, 5, 5, 7, E}, {E, E, E, E, E}},
        {"count 0 writes nothing", 2, {0xC0, 0x05, 0x06}, {5, 6, E, E, E}, {E, E, E, E, E}},
        {"the byte after count 0 is a new code", 3, {0xC0, 0xC2, 0x07, 0x08}, {7, 7, 8, E, E}, {E, E, E, E, E}},
        {"a run past the last pixel", 3, {0xC5, 0x09}, {9, 9, 9, E, E}, {9, 9, E, E, E}},
        {"plain bytes up to BFh", 3, {0x00, 0xBF, 0x80}, {0, 0xBF, 0x80, E, E}, {E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(pc_->video_memory, 0xEE, 640 * 480);
        const std::string file = write_file("p.pcx", make_pcx(0, 0, static_cast<uint16_t>(c.width - 1), 0, c.data));
        show_gfx(file.c_str(), 0, 20, 30, 0, 0);
        EXPECT_EQ(row(20, 30, 5), c.first_row);
        EXPECT_EQ(row(20, 31, 5), c.second_row);
    }
}

TEST_F(GfxPictureTest, BoundsGiveTheSizeButNotThePlace)
{
    // Xmin 10 to Xmax 19, Ymin 0 to Ymax 19: 10 x 20 pixels, 200 of them.
    std::vector<uint8_t> data;
    for (int i = 0; i < 200; ++i) data.push_back(static_cast<uint8_t>(i % 100));
    const std::string file = write_file("p.pcx", make_pcx(10, 0, 19, 19, data));
    show_gfx(file.c_str(), 0, 30, 40, 0, 0);
    EXPECT_EQ(pixel(30, 40), 0);
    EXPECT_EQ(pixel(39, 40), 9);
    EXPECT_EQ(pixel(30, 41), 10);
    EXPECT_EQ(pixel(39, 59), 99);
    EXPECT_EQ(pixel(29, 40), 0xEE);
    EXPECT_EQ(pixel(40, 40), 0xEE);
    EXPECT_EQ(pixel(30, 60), 0xEE);
}

TEST_F(GfxPictureTest, PictureIsFoundAtItsStartOffsetAndItsPaletteBeforeTheEndOffset)
{
    std::vector<uint8_t> palette(768, 0);
    palette[0] = 255;
    palette[1] = 128;
    palette[2] = 3;
    palette[767] = 7;
    std::vector<uint8_t> container(300, 0x55);  // a picture before it
    const std::vector<uint8_t> picture = make_pcx(0, 0, 1, 0, {0x21, 0x22}, palette);
    container.insert(container.end(), picture.begin(), picture.end());
    const uint32_t end = static_cast<uint32_t>(container.size());
    container.insert(container.end(), 50, 0x66);  // and one after it
    const std::string file = write_file("vemi8.-6-", container);

    std::memset(palette_buffer, 0x3F, sizeof palette_buffer);
    show_gfx(file.c_str(), 0, 0, 0, 300, end);
    EXPECT_EQ(row(0, 0, 3), (std::vector<int>{0x21, 0x22, 0xEE}));
    EXPECT_EQ(palette_buffer[0], 0x3F);  // option 0 reads no palette

    const uint8_t dac_before = pc_->dac[0][0];
    show_gfx(file.c_str(), 2, 0, 0, 300, end);
    EXPECT_EQ(palette_buffer[0], 63);
    EXPECT_EQ(palette_buffer[1], 32);
    EXPECT_EQ(palette_buffer[2], 0);
    EXPECT_EQ(palette_buffer[767], 1);
    EXPECT_EQ(pc_->dac[0][0], dac_before);  // the DAC is left alone
}

TEST_F(GfxPictureTest, BytesPastTheEndOfTheFileAreFFh)
{
    // 4 x 2 pixels, the file ends after two of them: FFh FFh is a run of 63 of colour 255.
    const std::string file = write_file("p.pcx", make_pcx(0, 0, 3, 1, {1, 2}));
    show_gfx(file.c_str(), 0, 0, 0, 0, 0);
    EXPECT_EQ(row(0, 0, 4), (std::vector<int>{1, 2, 255, 255}));
    EXPECT_EQ(row(0, 1, 5), (std::vector<int>{255, 255, 255, 255, 0xEE}));
    // The run of 63 is drawn whole: 57 of its pixels fall on the rows below the picture.
    EXPECT_EQ(row(0, 15, 4), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(row(0, 16, 4), (std::vector<int>{255, 0xEE, 0xEE, 0xEE}));
}

TEST_F(GfxPictureTest, DecodeStoresThePictureRowByRowAndNeverPastTheBuffer)
{
    const std::string file = write_file("p.pcx", make_pcx(0, 0, 2, 1, {0xC4, 3, 8, 9}));
    uint8_t buffer[8];
    std::memset(buffer, 0xAA, sizeof buffer);
    decode_gfx(file.c_str(), buffer, 6, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{3, 3, 3, 3, 8, 9, 0xAA, 0xAA}));

    // A buffer smaller than the picture gets what fits.
    std::memset(buffer, 0xAA, sizeof buffer);
    decode_gfx(file.c_str(), buffer, 3, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{3, 3, 3, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

    // A run past the last pixel stops at the picture's end, even with room behind it.
    const std::string spill = write_file("s.pcx", make_pcx(0, 0, 2, 0, {0xC5, 9}));
    std::memset(buffer, 0xAA, sizeof buffer);
    decode_gfx(spill.c_str(), buffer, sizeof buffer, 0);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 8), (std::vector<uint8_t>{9, 9, 9, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(pixel(0, 0), 0xEE);  // nothing of it on the screen
}

TEST_F(GfxPictureTest, SaveBlockReadsTheRectangleRowByRow)
{
    for (int y = 50; y < 70; ++y)
        for (int x = 99; x < 111; ++x) pixel(x, y) = static_cast<uint8_t>(x + 3 * y);
    uint8_t block[201];
    block[200] = 0x5A;
    save_block(block, 100, 50, 9, 199);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(block[i], static_cast<uint8_t>(100 + i % 10 + 3 * (50 + i / 10))) << i;
    }
    EXPECT_EQ(block[200], 0x5A);
}

TEST_F(GfxPictureTest, PutBlockLeavesOutTheTransparentColourOnly)
{
    struct Case {
        int16_t transparent;
        std::vector<int> expected;
    };
    const uint8_t block[6] = {0, 5, 0, 200, 127, 0x80};
    const Case cases[] = {
        {0, {0xEE, 5, 0xEE, 200, 127, 0x80}},
        {NO_TRANSPARENCY, {0, 5, 0, 200, 127, 0x80}},
        {127, {0, 5, 0, 200, 0xEE, 0x80}},
        {200, {0, 5, 0, 200, 127, 0x80}},  // a byte above 127 compares as negative
        {-128, {0, 5, 0, 200, 127, 0xEE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparent);
        std::memset(pc_->video_memory, 0xEE, 640 * 480);
        put_block(block, 10, 20, 2, 5, c.transparent);  // 3 wide, 2 rows
        std::vector<int> drawn = row(10, 20, 3);
        const std::vector<int> second = row(10, 21, 3);
        drawn.insert(drawn.end(), second.begin(), second.end());
        EXPECT_EQ(drawn, c.expected);
        EXPECT_EQ(pixel(13, 20), 0xEE);
    }
}

// Against single pixels, each shown pixel put where it belongs: the same
// screen and the same window moves, also where a row of the block crosses a
// bank boundary between its shown pixels or has none shown at all.
TEST_F(GfxPictureTest, PutBlockMovesTheWindowAsSinglePixelsWould)
{
    struct Case {
        const char* what;
        int16_t x, y;
        uint16_t w, count;
    };
    const Case cases[] = {
        {"rows 101 to 104, line 102 crossing into bank 1 at x 256", 250, 101, 9, 39},
        {"a wide block over the boundary", 0, 100, 639, 2559},
        {"in one bank", 300, 400, 9, 199},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t total = static_cast<uint32_t>(c.count) + 1;
        const uint32_t line = static_cast<uint32_t>(c.w) + 1;
        std::vector<uint8_t> block(total);
        for (uint32_t i = 0; i < total; ++i) {
            const bool row_shown = (i / line) % 3 != 2;  // every third row wholly transparent
            block[i] = row_shown && i % 4 != 1 ? static_cast<uint8_t>(1 + i % 200) : 0;
        }
        const auto run = [&](bool by_pixels) {
            start_pc(PcConfig{});
            open_640x480();
            std::memset(pc_->video_memory, 0xEE, PC_VIDEO_MEMORY);
            const uint32_t mark = call_mark();
            if (by_pixels) {
                for (uint32_t i = 0; i < total; ++i)
                    if (block[i] != 0)
                        put_pixel(static_cast<int16_t>(c.x + i % line), static_cast<int16_t>(c.y + i / line), block[i]);
            } else {
                put_block(block.data(), c.x, c.y, c.w, c.count, 0);
            }
            return std::pair{video_now(), window_moves_since(mark)};
        };
        const auto expected = run(true);
        const auto got = run(false);
        EXPECT_TRUE(expected.first == got.first);
        EXPECT_EQ(expected.second, got.second);
    }
}

using GfxPictureDeathTest = GfxPictureTest;

TEST_F(GfxPictureDeathTest, AMissingFileEndsInTextModeWithTheLoadersMessage)
{
    const std::string missing = missing_file();
    uint8_t buffer[200];
    EXPECT_EXIT((print_to_stderr(), show_gfx(missing.c_str(), 2, 0, 0, 0, 0)), ExitedWithCode(1),
                "^GFX-Datei kann nicht geladen werden!\n$");
    EXPECT_EXIT((print_to_stderr(), decode_gfx(missing.c_str(), buffer, sizeof buffer, 0)), ExitedWithCode(1),
                "^GFX-Sprite-Datei kann nicht geladen werden!$");
}

TEST_F(GfxPictureDeathTest, WrappedOrOversizedBoundsAreRefusedLikeAMissingFile)
{
    struct Case {
        const char* what;
        uint16_t x_min, y_min, x_max, y_max;
    };
    const Case cases[] = {
        {"x wraps", 10, 0, 9, 0},
        {"y wraps", 0, 5, 3, 4},
        {"1025 wide", 0, 0, 1024, 0},
        {"1025 high", 0, 0, 0, 1024},
        {"65536 square", 0, 0, 65535, 65535},
    };
    uint8_t buffer[200];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = write_file("bounds.pcx", make_pcx(c.x_min, c.y_min, c.x_max, c.y_max, {1, 2, 3}));
        EXPECT_EXIT((print_to_stderr(), show_gfx(file.c_str(), 0, 0, 0, 0, 0)), ExitedWithCode(1),
                    "^GFX-Datei kann nicht geladen werden!\n$");
        EXPECT_EXIT((print_to_stderr(), decode_gfx(file.c_str(), buffer, sizeof buffer, 0)), ExitedWithCode(1),
                    "^GFX-Sprite-Datei kann nicht geladen werden!$");
    }
}

TEST_F(GfxPictureTest, APictureOfAWholeLargeScreenIsStillTaken)
{
    // 1024 x 2 pixels, all colour 7 in runs of 63 and the rest.
    std::vector<uint8_t> data;
    for (int left = 2048; left > 0; left -= 63) {
        data.push_back(static_cast<uint8_t>(0xC0 | (left < 63 ? left : 63)));
        data.push_back(7);
    }
    const std::string file = write_file("wide.pcx", make_pcx(0, 0, 1023, 1, data));
    uint8_t buffer[200] = {};
    decode_gfx(file.c_str(), buffer, sizeof buffer, 0);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(buffer[199], 7);
}

TEST_F(GfxPictureTest, DecodingWithoutABufferDrawsNothing)
{
    const std::string file = write_file("p.pcx", make_pcx(0, 0, 2, 0, {5, 6, 7}));
    std::memset(pc_->video_memory, 0xEE, 16);
    decode_gfx(file.c_str(), nullptr, 3, 0);
    EXPECT_EQ(row(0, 0, 3), (std::vector<int>{0xEE, 0xEE, 0xEE}));
}

namespace {

// Reports, as the program ends, the video mode it leaves.
void report_video_mode()
{
    std::fprintf(stderr, "[mode %x]", pc_state()->video_mode.load());
}

}  // namespace

TEST_F(GfxPictureDeathTest, TheFailureSwitchesToTextMode)
{
    const std::string missing = missing_file();
    EXPECT_EXIT((std::atexit(report_video_mode), show_gfx(missing.c_str(), 0, 0, 0, 0, 0)), ExitedWithCode(1),
                "\\[mode 3\\]");
}

namespace {

// Pixel codes of a picture as a painter's program might write them, from a
// fixed seed: single pixels, runs of every length (a run of none too), and
// colours of C0h and up coded as runs of one.
std::vector<uint8_t> mixed_codes(uint32_t pixels, uint32_t seed)
{
    std::vector<uint8_t> codes;
    uint32_t made = 0;
    const auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    while (made < pixels) {
        const uint32_t kind = next() % 8;
        if (kind < 4) {
            for (uint32_t i = next() % 40; i > 0 && made < pixels; --i, ++made)
                codes.push_back(static_cast<uint8_t>(next() % 0xC0));
        } else if (kind < 7) {
            const uint32_t times = 1 + next() % 63;
            codes.push_back(static_cast<uint8_t>(0xC0 | times));
            codes.push_back(static_cast<uint8_t>(next()));
            made += times;
        } else {
            codes.push_back(0xC0);
        }
    }
    return codes;
}

}  // namespace

// Lines decoded many at a time, codes read in large pieces and a picture
// from memory: each gives what single pixels of a plain decoding give, in
// video memory and in the window moves, wherever the lines, the pieces of
// the file and the block of lines break the codes.
TEST_F(GfxPictureTest, LinesAtOnceDrawWhatSinglePixelsOfAPlainDecodingDraw)
{
    struct Case {
        const char* what;
        uint16_t width, height;
        int16_t x, y;
        std::vector<uint8_t> codes;
        uint32_t end_offset;  // 0: none known; else where the first piece of the file ends
    };
    std::vector<uint8_t> long_codes(1000 * 700);
    for (std::size_t i = 0; i < long_codes.size(); ++i) long_codes[i] = static_cast<uint8_t>(i % 0xBF);
    // As in a file with its palette behind the picture: the codes go on.
    std::vector<uint8_t> codes_and_more = mixed_codes(640 * 200, 4);
    for (int i = 0; i < 769; ++i) codes_and_more.push_back(static_cast<uint8_t>(i % 0xC0));
    std::vector<uint8_t> short_codes = mixed_codes(300, 9);
    short_codes.resize(short_codes.size() / 2);
    const Case cases[] = {
        {"640 wide over banks and blocks of lines", 640, 300, 0, 0, mixed_codes(640 * 300, 1), 0},
        {"odd width, not at x = 0", 317, 250, 3, 5, mixed_codes(317 * 250, 2), 0},
        {"single pixels past the picture's last one", 640, 200, 0, 0, codes_and_more, 0},
        {"whole lines past the end of video memory", 640, 40, 0, 3260, mixed_codes(640 * 40, 5), 0},
        {"a line of one pixel, the last run going on below", 1, 40, 600, 10, {0xC5, 1, 0xC0, 0xFF, 2}, 0},
        {"the file ends early", 30, 10, 7, 470, short_codes, 0},
        {"a count code last in the first piece", 4, 3, 0, 0, {1, 2, 3, 0xC7, 9, 4, 5}, 128 + 4},
        {"a run of none last in the first piece", 4, 2, 0, 0, {1, 2, 0xC0, 0xC2, 9, 4, 5, 6}, 128 + 3},
        {"single pixels up to the end of the first piece", 9, 2, 0, 0, mixed_codes(18, 3), 128 + 8},
        {"more codes than one piece of the file", 1000, 700, 0, 0, long_codes, 0},
    };
    // The plain path first: without the wide instructions it is all there is
    // to compare, and the test says so.
    for (const bool plain : {true, false}) {
        if (!plain && !wide_bytes_here())
            GTEST_SKIP() << "no wide instructions here: only the plain path was compared with the reference";
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (plain ? ", the plain path" : ""));
            refuse_wide_bytes(plain);
            const std::vector<uint8_t> picture = make_pcx(0, 0, c.width - 1, c.height - 1, c.codes);
            std::vector<uint8_t> container(100, 0x55);
            container.insert(container.end(), picture.begin(), picture.end());
            const std::string file = write_file("p.pcx", container);
            const std::vector<uint8_t> pixels =
                test_support::reference_pixels(container.data(), container.size(), 100, uint32_t{c.width} * c.height);

            std::memset(pc_->video_memory, 0xEE, PC_VIDEO_MEMORY);
            current_bank = -1;
            uint32_t mark = call_mark();
            for (std::size_t k = 0; k < pixels.size(); ++k) {
                put_pixel(static_cast<int16_t>(c.x + k % c.width), static_cast<int16_t>(c.y + k / c.width), pixels[k]);
            }
            const std::vector<PcCall> expected_moves = calls_since(mark, 0x4F05);
            const std::vector<uint8_t> expected(pc_->video_memory, pc_->video_memory + PC_VIDEO_MEMORY);

            std::memset(pc_->video_memory, 0xEE, PC_VIDEO_MEMORY);
            current_bank = -1;
            mark = call_mark();
            show_gfx(file.c_str(), 0, c.x, c.y, 100, c.end_offset == 0 ? 0 : 100 + c.end_offset);
            const std::vector<PcCall> moves = calls_since(mark, 0x4F05);
            ASSERT_EQ(moves.size(), expected_moves.size());
            for (std::size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i].dx, expected_moves[i].dx) << i;
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pc_->video_memory));

            std::memset(pc_->video_memory, 0xEE, PC_VIDEO_MEMORY);
            show_pcx(picture.data(), picture.size(), c.x, c.y);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pc_->video_memory));

            // Into a buffer the picture's own pixels only, as far as it goes.
            for (const std::size_t room : {std::size_t{uint32_t{c.width} * c.height}, std::size_t{5}}) {
                std::vector<uint8_t> buffer(room + 70, 0xAA);
                decode_gfx(file.c_str(), buffer.data(), room, 100);
                const std::size_t kept = room < uint32_t{c.width} * c.height ? room : uint32_t{c.width} * c.height;
                EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + static_cast<long>(kept), buffer.begin()));
                EXPECT_TRUE(std::all_of(buffer.begin() + static_cast<long>(kept), buffer.end(),
                                        [](uint8_t b) { return b == 0xAA; }));
            }
        }
    }
    refuse_wide_bytes(false);
}
