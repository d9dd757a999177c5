// The mouse driver calls, the mouse state, scan codes and the keyboard flush.
#include "gfx_fixture.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "tests/support/scan_codes.h"

using GfxInputTest = GfxTest;

TEST_F(GfxInputTest, PollKeepsThePreviousPosition)
{
    EXPECT_EQ(mouse_reset(), 0xFFFF);
    mouse_set_x_range(0, 631);
    mouse_set_y_range(0, 463);
    mouse_set_position(120, 80);
    mouse_poll();
    EXPECT_EQ(mouse_old_x, 0);  // the first poll after start
    EXPECT_EQ(mouse_old_y, 0);
    EXPECT_EQ(mouse_x, 120);
    EXPECT_EQ(mouse_y, 80);

    host_mouse_move(pc_, 700, 30);  // the driver clamps to its range
    mouse_poll();
    EXPECT_EQ(mouse_old_x, 120);
    EXPECT_EQ(mouse_old_y, 80);
    EXPECT_EQ(mouse_x, 631);
    EXPECT_EQ(mouse_y, 30);

    mouse_poll();
    EXPECT_EQ(mouse_old_x, mouse_x);
    EXPECT_EQ(mouse_old_y, mouse_y);
}

TEST_F(GfxInputTest, ButtonsComeFromTheLowByteOnlyWhenTheHighByteIsZero)
{
    struct Case {
        uint16_t button_word;
        uint8_t left, right, middle;
    };
    // Each case starts from left down, right and middle up.
    const Case cases[] = {
        {0x0000, 0, 0, 0}, {0x0002, 0, 1, 0},
        {0x0005, 1, 0, 1}, {0x0106, 1, 0, 0},  // high byte set: the state stays as it was
        {0xFF00, 1, 0, 0},
    };
    mouse_reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button_word);
        pc_->mouse_buttons = 0x0001;
        mouse_poll();
        ASSERT_EQ(mouse_left, 1);
        host_mouse_move(pc_, 40, 50);
        pc_->mouse_buttons = c.button_word;
        mouse_poll();
        EXPECT_EQ(mouse_left, c.left);
        EXPECT_EQ(mouse_right, c.right);
        EXPECT_EQ(mouse_middle, c.middle);
        EXPECT_EQ(mouse_x, 40);  // the position is taken in every case
        EXPECT_EQ(mouse_y, 50);
    }
}

TEST_F(GfxInputTest, NoMouseDriverAnswersZero)
{
    PcConfig config;
    config.mouse_present = false;
    start_pc(config);
    EXPECT_EQ(mouse_reset(), 0);
}

TEST_F(GfxInputTest, ScancodeIsTheHeldMakeCodeOrZero)
{
    struct Case {
        uint8_t port60;
        uint8_t expected;
    };
    const Case cases[] = {{0x01, 0x01}, {0x1E, 0x1E}, {0x7F, 0x7F}, {0x80, 0},
                          {0x9E, 0},    {0xE0, 0},    {0xFA, 0},    {0xFF, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.port60));
        pc_->port60 = c.port60;
        EXPECT_EQ(read_scancode(), c.expected);
        EXPECT_EQ(read_scancode(), c.expected);  // nothing is consumed
    }
}

TEST_F(GfxInputTest, FlushEmptiesTheBiosTypeAheadBuffer)
{
    init_keyboard_flush();
    EXPECT_EQ(kbd_head_offset, 0x1A);
    EXPECT_EQ(kbd_tail_offset, 0x1C);
    host_key(pc_, SCAN_A, true, 'a');
    host_key(pc_, SCAN_A, false, 0);
    host_key(pc_, SCAN_B, true, 'b');
    host_key(pc_, SCAN_B, false, 0);
    Regs look;
    look.ax = 0x0100;
    pc_int16(look);
    ASSERT_FALSE(look.zf) << "the keys should be waiting before the flush";

    flush_keyboard();
    EXPECT_EQ(pc_peekw(0x40, 0x1A), pc_peekw(0x40, 0x1C));
    look = Regs{};
    look.ax = 0x0100;
    pc_int16(look);
    EXPECT_TRUE(look.zf);

    // Keys that come after the flush are kept.
    host_key(pc_, SCAN_A, true, 'a');
    look = Regs{};
    look.ax = 0x0100;
    pc_int16(look);
    EXPECT_FALSE(look.zf);
}
