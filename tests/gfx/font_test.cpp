#include <cstring>

#include "gfx/glyph_rows.h"
#include "gfx/wide_bytes.h"
#include "gfx_fixture.h"

using ::testing::ExitedWithCode;

// Every test starts on a screen filled with colour 3, so a pixel that still reads 3 was not drawn
// on.
class GfxFontTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        open_640x480();
        std::memset(pc_->video_memory, 3, 640 * 480);
    }
};

TEST_F(GfxFontTest, CharacterDrawsItsOwnSixteenRowsInOneColour)
{
    std::memset(font_data, 0xFF, sizeof font_data);
    // Character c has its rows at c * 16, so character 65 owns bytes 1040 to 1055.
    for (int r = 0; r < 16; ++r) font_data[65 * 16 + r] = 0;
    // The top bit is the leftmost pixel: 81h sets bits 7 and 0, giving x 100 and 107. In the last
    // row 10h sets bit 4, giving x 103 at y 215.
    font_data[1040] = 0x81;  // row 0 of character 65
    font_data[1055] = 0x10;  // row 15
    draw_char(65, 0, 0x1C7, 100, 200);

    EXPECT_EQ(pixel(100, 200), 0xC7);  // low 8 bits of the colour
    for (int x = 101; x <= 106; ++x) EXPECT_EQ(pixel(x, 200), 3) << x;
    EXPECT_EQ(pixel(107, 200), 0xC7);
    EXPECT_EQ(pixel(103, 215), 0xC7);
    int drawn = 0;
    // The window reaches 4 pixels beyond the character's cell on each side, so stray pixels around
    // it are counted too.
    for (int y = 196; y < 220; ++y)
        for (int x = 96; x < 112; ++x) drawn += pixel(x, y) != 3;
    EXPECT_EQ(drawn, 3);  // the rows of the neighbouring characters, all FFh, are not used
}

TEST_F(GfxFontTest, EveryHeightSelectorDrawsTheLoaded8By16Font)
{
    // A diagonal that runs twice: row 0 is 80h, row 7 is 01h, row 8 is 80h again. A row skipped,
    // doubled or out of order would show.
    for (int r = 0; r < 16; ++r) font_data[66 * 16 + r] = static_cast<uint8_t>(0x80 >> (r % 8));
    draw_char(66, 0, 9, 100, 200);
    int drawn = 0;
    for (int y = 196; y < 220; ++y)
        for (int x = 0; x < 16; ++x) drawn += pixel(100 + x, y) == 9;
    // Without this, two empty drawings would compare equal below.
    ASSERT_EQ(drawn, 16);  // one pixel in each of the character's 16 rows
    for (uint8_t selector : {1, 2, 8, 255}) {
        SCOPED_TRACE(static_cast<int>(selector));
        // Wiped for each selector, or the drawing left by the one before would satisfy the
        // comparison.
        for (int y = 196; y < 220; ++y)
            for (int x = 0; x < 16; ++x) pixel(200 + x, y) = 3;
        draw_char(66, selector, 9, 200, 200);
        for (int y = 196; y < 220; ++y)
            for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(200 + x, y), pixel(100 + x, y)) << x << "," << y;
    }
}

TEST_F(GfxFontTest, AnAllZeroCharacterChangesNothing)
{
    std::memset(font_data, 0, sizeof font_data);
    // Character 0 covers x 0 to 7 and character 255 x 8 to 15, the square checked below. Zero bits
    // must leave the background, not paint it.
    draw_char(0, 0, 9, 0, 0);
    draw_char(255, 0, 9, 8, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(pixel(x, y), 3);
}

TEST_F(GfxFontTest, CodesAbove255StayInsideTheFont)
{
    std::memset(font_data, 0, sizeof font_data);
    font_data[0] = 0x80;
    draw_char(0x100, 0, 9, 0, 0);  // 16-bit product 1000h wraps onto character 0
    EXPECT_EQ(pixel(0, 0), 9);
    // FFFFh * 16 is FFFF0h, which within the font's 4096 bytes comes to FF0h, character 255, whose
    // rows are all zero here.
    draw_char(0xFFFF, 0, 9, 16, 0);
    EXPECT_EQ(pixel(17, 0), 3);
}

TEST_F(GfxFontTest, LoadReadsAtMost4096BytesAndFFhPastTheEnd)
{
    struct Case {
        const char* what;
        std::size_t file_length;
        uint8_t height;
        std::size_t read;       // bytes of the file that end up in font_data
        std::size_t filled_ff;  // bytes after them that read FFh
    };
    // A font takes 256 * height bytes, capped at 4096: 8 rows take 2048, while 32 rows would take
    // 8192 and are cut. The 100-byte file is followed by 3996 bytes of FFh to make up 4096.
    const Case cases[] = {
        {"longer file", 5000, 16, 4096, 0}, {"exact file", 4096, 16, 4096, 0},
        {"short file", 100, 16, 100, 3996}, {"empty file", 0, 16, 0, 4096},
        {"8 rows", 5000, 8, 2048, 0},       {"32 rows do not fit", 9000, 32, 4096, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes(c.file_length);
        // The remainder is at most 250, so no byte of the file can pass for the FFh filling.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 13 + i / 256) % 251);
        const std::string file = write_file("vemi8.-5-", bytes);
        // 42h marks bytes that load_font() must leave alone, such as those from 2048 on in the
        // 8-row case.
        std::memset(font_data, 0x42, sizeof font_data);
        load_font(file.c_str(), c.height);
        std::size_t i = 0;
        for (; i < c.read; ++i) ASSERT_EQ(font_data[i], bytes[i]) << i;
        for (; i < c.read + c.filled_ff; ++i) ASSERT_EQ(font_data[i], 0xFF) << i;
        for (; i < sizeof font_data; ++i) ASSERT_EQ(font_data[i], 0x42) << i;
    }
}

namespace {

// Runs as an exit handler, so it prints the mode as it stands while the process is ending.
void report_video_mode()
{
    std::fprintf(stderr, "[mode %x]", pc_state()->video_mode.load());
}

}  // namespace

using GfxFontDeathTest = GfxFontTest;

TEST_F(GfxFontDeathTest, AMissingFontEndsInTextModeWithItsMessage)
{
    const std::string missing = missing_file();
    // The statement runs in a child process. The anchors allow nothing but the message on stderr,
    // so the mode is checked in a second run.
    EXPECT_EXIT((print_to_stderr(), load_font(missing.c_str(), 16)), ExitedWithCode(1),
                "^Font-Datei kann nicht geladen werden!\n$");
    EXPECT_EXIT((std::atexit(report_video_mode), load_font(missing.c_str(), 16)), ExitedWithCode(1), "\\[mode 3\\]");
}

TEST_F(GfxFontTest, ALineOfCharactersDrawsWhatEachCharacterWouldAlone)
{
    for (uint32_t i = 0; i < sizeof font_data; ++i) font_data[i] = static_cast<uint8_t>(i * 37 + (i >> 4));
    uint8_t codes[TEXT_LINE_MAX_CHARS];
    uint8_t colours[TEXT_LINE_MAX_CHARS];
    for (int k = 0; k < TEXT_LINE_MAX_CHARS; ++k) {
        // Codes wrap at 256: k = 7 gives 249 and k = 8 gives 0, so both ends of the font are used.
        codes[k] = static_cast<uint8_t>(k * 7 + 200);
        colours[k] = static_cast<uint8_t>(250 - k);
    }
    // Line 96 to 111 crosses the first bank boundary (line 102); the last
    // reaches below the screen's last line.
    for (int16_t y : {int16_t{0}, int16_t{96}, int16_t{470}}) {
        for (int count : {1, 37, TEXT_LINE_MAX_CHARS}) {
            SCOPED_TRACE(testing::Message() << "y " << y << ", " << count << " characters");
            // Both runs need the same background, since zero bits let it show through.
            paint_screen();
            draw_chars(codes, colours, count, 0, y);
            const std::vector<uint8_t> line = video_now();
            paint_screen();
            for (int k = 0; k < count; ++k) draw_char(codes[k], 0, colours[k], static_cast<int16_t>(8 * k), y);
            EXPECT_TRUE(line == video_now());
        }
    }
}

TEST_F(GfxFontTest, ALineOnABackgroundIsWhatClearingAndDrawingLeaves)
{
    for (uint32_t i = 0; i < sizeof font_data; ++i) font_data[i] = static_cast<uint8_t>(i * 53 + (i >> 3));
    uint8_t codes[TEXT_LINE_MAX_CHARS];
    uint8_t colours[TEXT_LINE_MAX_CHARS];
    for (int k = 0; k < TEXT_LINE_MAX_CHARS; ++k) {
        codes[k] = static_cast<uint8_t>(k * 11 + 3);
        // Colours start at 40 and none used here equals a background below, so a character's pixel
        // cannot be mistaken for the band.
        colours[k] = static_cast<uint8_t>(k + 40);
    }
    struct Case {
        int16_t y;
        int count;
        uint32_t width;
        uint8_t background;
    };
    // Whole lines over the first bank boundary, a short line on a wide band,
    // no characters at all, a band narrower than the screen.
    const Case cases[] = {{96, 80, 640, 0}, {0, 13, 640, 7}, {300, 0, 640, 200}, {470, 37, 400, 0}, {20, 9, 72, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << ", " << c.count << " characters on " << c.width);
        paint_screen();
        draw_chars_on(codes, colours, c.count, 0, c.y, c.width, c.background);
        const std::vector<uint8_t> once = video_now();
        paint_screen();
        // The band has to be filled before the characters, or it would wipe them out.
        fill_rows(0, c.y, c.background, c.width, 16);
        draw_chars(codes, colours, c.count, 0, c.y);
        EXPECT_TRUE(once == video_now());
    }
}

// A line of text goes to the screen as a band of 16 rows, top row first, so
// the window moves once into each bank the band reaches, in that order, and
// not back and forth with each character as drawing it pixel by pixel
// would; a line over the pixels under it reads the band first (the same
// moves once more). The video memory is the same either way.
TEST_F(GfxFontTest, ALineMovesTheWindowIntoEachBankOnceInBandOrder)
{
    for (uint32_t i = 0; i < sizeof font_data; ++i) font_data[i] = static_cast<uint8_t>(i * 37 + 11);
    uint8_t codes[TEXT_LINE_MAX_CHARS];
    uint8_t colours[TEXT_LINE_MAX_CHARS];
    for (int k = 0; k < TEXT_LINE_MAX_CHARS; ++k) {
        codes[k] = static_cast<uint8_t>(k + 65);
        colours[k] = static_cast<uint8_t>(k + 100);
    }
    const struct {
        int16_t y;  // lines y to y + 15
        bool on_background;
        std::vector<uint16_t> moves;  // a move sets windows A and B alike
    } cases[] = {
        {0, false, {0, 0}},
        {96, false, {0, 0, 1, 1, 0, 0, 1, 1}},
        {200, false, {1, 1, 2, 2, 1, 1, 2, 2}},
        {0, true, {0, 0}},
        {96, true, {0, 0, 1, 1}},
        {200, true, {1, 1, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "y " << c.y << (c.on_background ? " on a background" : " over the screen"));
        paint_screen();
        set_bank(7);
        const uint32_t mark = call_mark();
        if (c.on_background)
            draw_chars_on(codes, colours, TEXT_LINE_MAX_CHARS, 0, c.y, 640, 0);
        else
            draw_chars(codes, colours, TEXT_LINE_MAX_CHARS, 0, c.y);
        EXPECT_EQ(window_moves_since(mark), c.moves);
    }
}

// The wide path, where the machine has it, against the plain one: every
// glyph row of every character, on a kept and on a given background.
TEST_F(GfxFontTest, GlyphRowsMergeAlikeOnEveryPath)
{
    if (!wide_bytes_here())
        GTEST_SKIP() << "no wide instructions here: the wide path cannot be compared with the plain one";
    for (uint32_t i = 0; i < sizeof font_data; ++i) font_data[i] = static_cast<uint8_t>(i * 197 + (i >> 5));
    uint8_t codes[TEXT_LINE_MAX_CHARS];
    uint8_t colours[TEXT_LINE_MAX_CHARS];
    for (int k = 0; k < TEXT_LINE_MAX_CHARS; ++k) {
        codes[k] = static_cast<uint8_t>(k * 29 + 1);
        colours[k] = static_cast<uint8_t>(255 - 3 * k);
    }
    for (const int background : {KEEP_BACKGROUND, 0, 0x9C}) {
        for (const int count : {1, 8, 17, TEXT_LINE_MAX_CHARS}) {
            SCOPED_TRACE(testing::Message() << count << " characters on " << background);
            const uint32_t stride = 8u * TEXT_LINE_MAX_CHARS + 8;
            std::vector<uint8_t> wide(16 * stride), words(16 * stride);
            for (uint32_t i = 0; i < wide.size(); ++i) wide[i] = words[i] = static_cast<uint8_t>(i * 7);
            merge_glyph_rows(wide.data(), stride, codes, colours, count, background);
            refuse_wide_bytes(true);
            merge_glyph_rows(words.data(), stride, codes, colours, count, background);
            refuse_wide_bytes(false);
            EXPECT_TRUE(wide == words);
        }
    }
}
