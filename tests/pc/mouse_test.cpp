/*
 * Drives the mouse from both sides: int33 makes the calls of a program, host_mouse_move and
 * host_mouse_button act for the host, and call 3 reads back what came of it. The PC is created
 * first in each test, and its ranges, position and buttons carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

Regs int33(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0)
{
    Regs r;
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    pc_int33(r);
    return r;
}

TEST(Mouse, ResetReportsTheDriverAndThreeButtons)
{
    pc_create_for_test();
    Regs r = int33(0);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 3);
    Regs s = int33(3);
    // The middle of 640 x 200.
    EXPECT_EQ(s.cx, 320);
    EXPECT_EQ(s.dx, 100);
}

// A reset gives back the ranges of the 640 x 200 screen the driver assumes,
// whatever a program set before: the corners clamp to (0, 0) and (639, 199).
TEST(Mouse, ResetRestoresTheRangesOfA640By200Screen)
{
    PcState* pc = pc_create_for_test();
    // Ranges well inside the screen: a reset that kept them would clamp (639, 199) to (200, 60)
    // and fail below.
    int33(7, 100, 200);
    int33(8, 50, 60);
    int33(0);
    struct Case {
        int x, y, want_x, want_y;
    };
    const Case cases[] = {
        {-1, -1, 0, 0}, {0, 0, 0, 0}, {639, 199, 639, 199}, {640, 200, 639, 199}, {5000, 5000, 639, 199}};
    for (const Case& c : cases) {
        // A negative coordinate travels as a 16-bit word, -1 as 0xFFFF. It must be clamped as a
        // signed value to 0, not as 65535 to 639.
        int33(4, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
        Regs r = int33(3);
        EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x) << c.x << ", " << c.y;
        EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y) << c.x << ", " << c.y;
        host_mouse_move(pc, c.x, c.y);
        r = int33(3);
        EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x) << "host " << c.x << ", " << c.y;
        EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y) << "host " << c.x << ", " << c.y;
    }
}

TEST(Mouse, WithoutADriverResetSaysNoAndTheStateCallChangesNothing)
{
    PcConfig config;
    config.mouse_present = false;
    pc_create_for_test(config);
    EXPECT_EQ(int33(0).ax, 0);
    Regs r;
    r.ax = 3;
    // Marker values, which must still be in the registers after the call.
    r.bx = 0x1234;
    r.cx = 0x5678;
    pc_int33(r);
    EXPECT_EQ(r.bx, 0x1234);
    EXPECT_EQ(r.cx, 0x5678);
}

TEST(Mouse, PositionsAreClampedToTheRanges)
{
    PcState* pc = pc_create_for_test();
    int33(0);
    int33(7, 0, 631);
    int33(8, 0, 463);
    struct Case {
        int x, y, want_x, want_y;
    };
    const Case cases[] = {
        {50, 88, 50, 88}, {700, 500, 631, 463}, {-5, -1, 0, 0}, {631, 463, 631, 463}, {-300, 10, 0, 10},
    };
    for (const Case& c : cases) {
        // Read before the call, because only a change of the counter is checked and not its value.
        uint32_t generation = pc->mouse_set_generation.load();
        int33(4, static_cast<uint16_t>(c.x), static_cast<uint16_t>(c.y));
        Regs r = int33(3);
        EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x) << c.x;
        EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y) << c.y;
        EXPECT_NE(pc->mouse_set_generation.load(), generation) << "the host is told of the new place";
        host_mouse_move(pc, c.x, c.y);
        r = int33(3);
        EXPECT_EQ(static_cast<int16_t>(r.cx), c.want_x) << "host " << c.x;
        EXPECT_EQ(static_cast<int16_t>(r.dx), c.want_y) << "host " << c.y;
    }
}

TEST(Mouse, ANarrowerRangeMovesThePositionIntoIt)
{
    pc_create_for_test();
    int33(0);
    int33(4, 600, 150);
    // The position is at y = 150, above the new top, so setting the range must itself move it to
    // 190.
    int33(8, 190, 463);  // the menu's list rows
    EXPECT_EQ(int33(3).dx, 190);
    // The ends are swapped to 100..400. The position comes down from 600 to 400, and the later
    // move to 50 ends at 100.
    int33(7, 400, 100);  // given the wrong way round
    Regs r = int33(3);
    EXPECT_EQ(r.cx, 400);
    int33(4, 50, 0);
    EXPECT_EQ(int33(3).cx, 100);
}

TEST(Mouse, ButtonsAreBitsOfBx)
{
    PcState* pc = pc_create_for_test();
    int33(0);
    host_mouse_button(pc, 0, true);
    EXPECT_EQ(int33(3).bx, 1);
    host_mouse_button(pc, 2, true);
    host_mouse_button(pc, 1, true);
    // Buttons 0, 1 and 2 stand for 1, 2 and 4, so all three give 7 and releasing button 0 leaves
    // 6.
    EXPECT_EQ(int33(3).bx, 7);
    host_mouse_button(pc, 0, false);
    EXPECT_EQ(int33(3).bx, 6);
    host_mouse_button(pc, 3, true);  // no fourth button
    EXPECT_EQ(int33(3).bx, 6);
}

// A click shorter than the time between two state reads still counts: the
// next read sees the button held, once.
TEST(Mouse, AClickBetweenTwoReadsIsSeenOnce)
{
    PcState* pc = pc_create_for_test();
    int33(0);
    host_mouse_button(pc, 0, true);
    host_mouse_button(pc, 0, false);
    EXPECT_EQ(int33(3).bx, 1);
    EXPECT_EQ(int33(3).bx, 0);
    host_mouse_button(pc, 1, true);
    // This read sees the press while the button is held, so nothing is left to report after the
    // release.
    EXPECT_EQ(int33(3).bx, 2);
    host_mouse_button(pc, 1, false);
    EXPECT_EQ(int33(3).bx, 0) << "a press that was seen is not seen again";
}

}  // namespace
