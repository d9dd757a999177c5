#include "reader/text_area.h"

#include <cstring>

#include "reader_test_support.h"

namespace {

using TextArea = ReaderProgram;

TEST_F(TextArea, ClearingBlanksRows0To399InFourBankSwitches)
{
    start("LANG____");
    std::memset(pc_->video_memory, 0x77, 640 * 480);
    set_bank(5);
    const uint32_t calls_before = pc_->call_count;
    clear_text_area();
    int window_calls = 0;
    for (uint32_t i = calls_before; i < pc_->call_count; i++) {
        const PcCall& call = pc_->calls[i % PC_CALL_LOG];
        if (call.vector == 0x10 && call.ax == 0x4F05) window_calls++;
    }
    EXPECT_EQ(window_calls, 8);  // banks 0 to 3, both windows each
    for (int offset = 0; offset < 640 * 400; offset++) {
        ASSERT_EQ(pc_->video_memory[offset], 0) << offset;
    }
    EXPECT_EQ(pc_->video_memory[640 * 400], 0x77);
    EXPECT_EQ(pc_->video_memory[640 * 480 - 1], 0x77);
}

struct BarCase {
    uint16_t top, base, unit;
    int rows;  // index of the last bar row
};

TEST_F(TextArea, ScrollBarGrowsWithThePageIn16BitArithmetic)
{
    start("KURZ25__");
    const BarCase cases[] = {
        {0, 0, 400, 399},
        {0, 0, 200, 200},
        {25, 0, 200, 399},
        {0, 0, 133, 133},
        {25, 0, 133, 266},
        {50, 0, 133, 399},
        {0, 0, 0, 0},
        {575, 600, 0, 0},
        {575, 0, 8, 192},
        {0, 600, 8, 200},
        {24, 0, 133, 133},
        // (4075 / 25 + 1) x 400 = 65600 wraps to 64; 65000 gives 57360, cut to the track.
        {0, 4075, 400, 64},
        {0, 65000, 400, 399},
    };
    for (const BarCase& c : cases) {
        std::memset(pc_->video_memory, 0x55, 640 * 400);
        draw_scroll_bar(c.top, c.base, c.unit);
        EXPECT_EQ(bar_length(), c.rows) << c.top << " " << c.base << " " << c.unit;
        EXPECT_EQ(pixel(630, 10), 0x55) << "left of the track";
    }
}

TEST_F(TextArea, ArticleLineDraws80CellsFromColour255)
{
    start("KURZ25__");
    clear_text_area();
    std::string line(85, 'x');
    line.replace(0, 3, "^3a");
    draw_article_line(line.c_str(), 2);
    // Glyph rows below the top are 81h: the cell's first pixel is set.
    EXPECT_EQ(pixel(0, 33), 253);       // cell 0 in the colour of ^3
    EXPECT_EQ(pixel(8 * 79, 33), 253);  // the 80th cell
    EXPECT_EQ(row(2), std::string("a") + std::string(69, 'x'));
    draw_article_line("b", 3);
    EXPECT_EQ(pixel(0, 49), 255);  // the next line starts again in colour 255
}

}  // namespace
