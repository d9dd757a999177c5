#include "reader/paging.h"

#include "gfx/scan_codes.h"
#include "pc/pc.h"
#include "reader_test_support.h"

namespace {

using MainLoop = ReaderProgram;

void pass_with_left_click(PcState* pc, int x, int y)
{
    host_mouse_move(pc, x, y);
    host_mouse_button(pc, 0, true);
    pass_then_release(pc, 2, [pc] { host_mouse_button(pc, 0, false); });
}

TEST_F(MainLoop, ZonesOfTheControlPanel)
{
    // The x values sit at the zones' edges: 159 still quits while 160 prints, 480 pages back, 485
    // lies in the gap and does nothing, and 490 pages on.
    const struct {
        int x;
        uint16_t top_after;  // from top_line 25
        bool prints;
        bool quits;
    } cases[] = {
        {50, 25, false, true},   {159, 25, false, true},  {160, 25, true, false},
        {325, 25, true, false},  {330, 0, false, false},  {480, 0, false, false},
        {485, 25, false, false}, {490, 50, false, false}, {631, 50, false, false},
    };
    for (const auto& c : cases) {
        create_pc(PcConfig{});
        start("SECHZIG_");
        // Starting from the middle page leaves room both ways, so paging back shows as 0 and
        // paging on as 50.
        next_page_step();
        pass_with_left_click(pc_, c.x, 450);
        EXPECT_EQ(reader_state.top_line, c.top_after) << c.x;
        EXPECT_EQ(printed().empty(), !c.prints) << c.x;
        EXPECT_EQ(reader_state.quit_requested, c.quits ? 1 : 0) << c.x;
        close_text_file(reader_state.text);
    }
}

// Each bound of each zone of the panel with the pixel inside and the pixel
// outside, so that a bound moved by one pixel fails. The driver's ranges are
// widened past the reader's own, so that the pixels beyond the panel's right
// and bottom edges can be tried too. The previous-page zone's left edge
// (320) lies inside the print zone, which takes the click there first, so
// no click can tell where that edge is.
TEST_F(MainLoop, EachBoundOfEachZoneHasItInsideAndNotOutside)
{
    enum Outcome { NONE, EXIT, PRINT, PREVIOUS_PAGE, NEXT_PAGE };
    const struct {
        const char* bound;
        int x, y;
        Outcome outcome;
    } cases[] = {
        {"exit, left", 0, 450, EXIT},
        {"exit, right", 159, 450, EXIT},
        {"exit, top", 80, 399, NONE},
        {"exit, top", 80, 400, EXIT},
        {"exit, bottom", 80, 479, EXIT},
        {"exit, bottom", 80, 480, NONE},
        {"print, left", 160, 450, PRINT},
        {"print, right", 329, 450, PRINT},
        {"print, right", 330, 450, PREVIOUS_PAGE},
        {"print, top", 245, 399, NONE},
        {"print, top", 245, 400, PRINT},
        {"print, bottom", 245, 479, PRINT},
        {"print, bottom", 245, 480, NONE},
        {"previous page, right", 480, 450, PREVIOUS_PAGE},
        {"previous page, right", 481, 450, NONE},
        {"previous page, top", 400, 399, NONE},
        {"previous page, top", 400, 400, PREVIOUS_PAGE},
        {"previous page, bottom", 400, 479, PREVIOUS_PAGE},
        {"previous page, bottom", 400, 480, NONE},
        {"next page, left", 489, 450, NONE},
        {"next page, left", 490, 450, NEXT_PAGE},
        {"next page, right", 639, 450, NEXT_PAGE},
        {"next page, right", 640, 450, NONE},
        {"next page, top", 560, 399, NONE},
        {"next page, top", 560, 400, NEXT_PAGE},
        {"next page, bottom", 560, 479, NEXT_PAGE},
        {"next page, bottom", 560, 480, NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bound << " at (" << c.x << ", " << c.y << ")");
        create_pc(PcConfig{});
        start("SECHZIG_");
        next_page_step();  // top line 25: both page zones can act
        mouse_set_x_range(0, 700);
        mouse_set_y_range(0, 600);
        pass_with_left_click(pc_, c.x, c.y);
        ASSERT_EQ(mouse_x, c.x);
        ASSERT_EQ(mouse_y, c.y);
        const uint16_t top_after = c.outcome == PREVIOUS_PAGE ? 0 : c.outcome == NEXT_PAGE ? 50 : 25;
        EXPECT_EQ(reader_state.top_line, top_after);
        EXPECT_EQ(printed().empty(), c.outcome != PRINT);
        EXPECT_EQ(reader_state.quit_requested, c.outcome == EXIT ? 1 : 0);
        close_text_file(reader_state.text);
    }
}

TEST_F(MainLoop, KeysPageWithinTheArticle)
{
    start("SECHZIG_");
    const struct {
        uint8_t code;
        uint16_t top_after;
    } keys[] = {{SCAN_DOWN, 25}, {SCAN_PAGE_DOWN, 50}, {SCAN_PAGE_DOWN, 50},
                {SCAN_UP, 25},   {SCAN_PAGE_UP, 0},    {SCAN_PAGE_UP, 0}};
    for (const auto& k : keys) {
        host_key(pc_, k.code, true, 0);
        pass_then_release(pc_, 1, [this, &k] { host_key(pc_, k.code, false, 0); });
        EXPECT_EQ(reader_state.top_line, k.top_after) << int(k.code);
        EXPECT_EQ(pc_peekw(0x40, 0x1A), pc_peekw(0x40, 0x1C)) << "type-ahead buffer empty";
    }
    EXPECT_EQ(reader_state.quit_requested, 0);
}

TEST_F(MainLoop, EscapeAndRightButtonEndAtOnceWhileHeld)
{
    start("SECHZIG_");
    host_key(pc_, SCAN_ESCAPE, true, 27);
    run_loop_pass();  // would never return if it waited for the release
    EXPECT_EQ(reader_state.quit_requested, 1);

    create_pc(PcConfig{});
    start("SECHZIG_");
    host_mouse_button(pc_, 1, true);
    run_loop_pass();
    EXPECT_EQ(reader_state.quit_requested, 1);
}

}  // namespace
