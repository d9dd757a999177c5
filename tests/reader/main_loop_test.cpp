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
        next_page_step();
        pass_with_left_click(pc_, c.x, 450);
        EXPECT_EQ(reader_state.top_line, c.top_after) << c.x;
        EXPECT_EQ(printed().empty(), !c.prints) << c.x;
        EXPECT_EQ(reader_state.quit_requested, c.quits ? 1 : 0) << c.x;
        close_text_file(reader_state.text);
    }
}

TEST_F(MainLoop, KeysPageWithinTheArticle)
{
    start("SECHZIG_");
    const struct {
        uint8_t code;
        uint16_t top_after;
    } keys[] = {{80, 25}, {81, 50}, {81, 50}, {72, 25}, {73, 0}, {73, 0}};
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
