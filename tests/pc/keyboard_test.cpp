#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/scan_codes.h"

namespace {

using namespace std::chrono_literals;

uint16_t head()
{
    return pc_peekw(0x0040, 0x001A);
}
uint16_t tail()
{
    return pc_peekw(0x0040, 0x001C);
}

TEST(Keyboard, Port60HoldsTheLastMakeOrBreakCode)
{
    PcState* pc = pc_create_for_test();
    EXPECT_EQ(pc_inb(0x60), 0);
    host_key(pc, SCAN_UP, true, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_UP);
    EXPECT_EQ(pc_inb(0x60), SCAN_UP) << "reading consumes nothing";
    host_key(pc, SCAN_UP, false, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_UP | SCAN_BREAK);
}

// A program that polls the port may be scheduled out for longer than a key
// is held: a key pressed and let go between two reads is seen held by the
// next read, once, and let go by the one after it.
TEST(Keyboard, AKeyLetGoBeforeAnyReadIsSeenHeldOnce)
{
    PcState* pc = pc_create_for_test();
    host_key(pc, SCAN_SPACE, true, 0);
    host_key(pc, SCAN_SPACE, false, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_SPACE);
    EXPECT_EQ(pc_inb(0x60), SCAN_SPACE | SCAN_BREAK);
    host_key(pc, SCAN_ESCAPE, true, 0);
    host_key(pc, SCAN_ESCAPE, false, 0);
    host_key(pc, SCAN_ENTER, true, 0);
    host_key(pc, SCAN_ENTER, false, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_ENTER) << "the last key of the burst";
    EXPECT_EQ(pc_inb(0x60), SCAN_ENTER | SCAN_BREAK);
    host_key(pc, SCAN_UP, true, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_UP);
    host_key(pc, SCAN_UP, false, 0);
    EXPECT_EQ(pc_inb(0x60), SCAN_UP | SCAN_BREAK) << "a press that was seen is not seen again";
}

// The key that answered the console (or interrupt 16h) has been seen: the
// next program, polling the port, must not take it for a press of its own.
TEST(Keyboard, AKeyTakenFromTheBufferIsNotSeenHeldAgain)
{
    PcState* pc = pc_create_for_test();
    host_key(pc, SCAN_SPACE, true, ' ');
    host_key(pc, SCAN_SPACE, false, 0);
    Regs r{};
    r.ax = 0x0000;
    pc_int16(r);
    EXPECT_EQ(r.ax, 0x3920);
    EXPECT_EQ(pc_inb(0x60), SCAN_SPACE | SCAN_BREAK);
    host_key(pc, SCAN_ENTER, true, 0);
    host_key(pc, SCAN_ENTER, false, 0);
    host_key(pc, SCAN_ESCAPE, true, 0);
    host_key(pc, SCAN_ESCAPE, false, 0);
    r = Regs{};
    pc_int16(r);  // Enter taken; Escape, the last press, is still unseen at the port
    EXPECT_EQ(r.ax >> 8, SCAN_ENTER);
    EXPECT_EQ(pc_inb(0x60), SCAN_ESCAPE);
}

TEST(Keyboard, AKeyPressStoresAKeystrokeAtTheTailAsTheBiosDid)
{
    PcState* pc = pc_create_for_test();
    host_key(pc, SCAN_ENTER, true, 0);       // Enter: the BIOS's own character
    host_key(pc, SCAN_ENTER, false, 0);      // a release stores nothing
    host_key(pc, SCAN_LEFT_SHIFT, true, 0);  // Shift stores nothing
    host_key(pc, SCAN_A, true, 'A');
    EXPECT_EQ(head(), 0x1E);
    EXPECT_EQ(tail(), 0x22);
    EXPECT_EQ(pc_peekw(0x0040, 0x1E), 0x1C0D);
    EXPECT_EQ(pc_peekw(0x0040, 0x20), 0x1E41);

    Regs r;
    r.ax = 0x0100;
    pc_int16(r);
    EXPECT_FALSE(r.zf);
    EXPECT_EQ(r.ax, 0x1C0D);
    EXPECT_EQ(head(), 0x1E) << "a look takes nothing";
    r.ax = 0x0000;
    pc_int16(r);
    EXPECT_EQ(r.ax, 0x1C0D);
    r.ax = 0x0000;
    pc_int16(r);
    EXPECT_EQ(r.ax, 0x1E41);
    r.ax = 0x0100;
    pc_int16(r);
    EXPECT_TRUE(r.zf);
}

// Shift, Ctrl, Alt, Caps Lock, Num Lock and Scroll Lock store no keystroke,
// pressed or released; the key after them does.
TEST(Keyboard, ShiftCtrlAltAndTheLockKeysStoreNoKeystroke)
{
    for (const uint8_t code :
         {SCAN_LEFT_SHIFT, SCAN_RIGHT_SHIFT, SCAN_CTRL, SCAN_ALT, SCAN_CAPS_LOCK, SCAN_NUM_LOCK, SCAN_SCROLL_LOCK}) {
        SCOPED_TRACE(static_cast<int>(code));
        PcState* pc = pc_create_for_test();
        host_key(pc, code, true, 0);
        host_key(pc, code, false, 0);
        EXPECT_EQ(tail(), 0x1E) << "a keystroke was stored";
        host_key(pc, SCAN_A, true, 'a');
        EXPECT_EQ(tail(), 0x20);
        EXPECT_EQ(pc_peekw(0x0040, 0x1E), 0x1E61);
    }
}

TEST(Keyboard, TheRingWrapsAndAKeyThatFindsItFullIsLost)
{
    PcState* pc = pc_create_for_test();
    for (int i = 0; i < 20; ++i) host_key(pc, SCAN_Q, true, static_cast<uint8_t>('a' + i));
    // Sixteen words hold fifteen keys: one more would make tail equal head.
    EXPECT_EQ(head(), 0x1E);
    EXPECT_EQ(tail(), 0x3C);
    Regs r;
    for (int i = 0; i < 3; ++i) {
        r.ax = 0;
        pc_int16(r);
    }
    host_key(pc, SCAN_W, true, 'z');
    EXPECT_EQ(tail(), 0x1E) << "the tail wraps from the ring's end to its start";
    EXPECT_EQ(pc_peekw(0x0040, 0x3C), 0x117A);
    int taken = 0;
    uint16_t last = 0;
    for (;;) {
        r.ax = 0x0100;
        pc_int16(r);
        if (r.zf) break;
        r.ax = 0;
        pc_int16(r);
        last = r.ax;
        ++taken;
    }
    EXPECT_EQ(taken, 13);
    EXPECT_EQ(last, 0x117A);
}

TEST(Keyboard, AKeyWaitsWhileInterruptsAreDisabled)
{
    PcState* pc = pc_create_for_test();
    pc_cli();
    // The flush of the programs: head = tail with interrupts disabled.
    pc_pokew(0x0040, 0x001A, pc_peekw(0x0040, 0x001C));
    auto key = std::async(std::launch::async, [pc] { host_key(pc, SCAN_SPACE, true, ' '); });
    EXPECT_EQ(key.wait_for(100ms), std::future_status::timeout) << "the key came in between";
    EXPECT_EQ(pc_inb(0x60), 0);
    EXPECT_EQ(tail(), 0x1E);
    pc_sti();
    ASSERT_EQ(key.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(pc_inb(0x60), SCAN_SPACE);
    EXPECT_EQ(tail(), 0x20);
}

// A head or tail word at an odd offset inside the ring is no position the
// BIOS ever made: it is taken as the ring's start, so that no keystroke is
// read or written across two words.
TEST(Keyboard, AnOddHeadOrTailWordIsTakenAsTheRingsStart)
{
    PcState* pc = pc_create_for_test();
    pc_pokew(0x0040, 0x001A, 0x0021);
    pc_pokew(0x0040, 0x001C, 0x0021);
    host_key(pc, SCAN_Q, true, 'q');
    EXPECT_EQ(pc_peekw(0x0040, 0x1E), 0x1071) << "the keystroke goes to the ring's first word";
    EXPECT_EQ(pc->bios_data_area[0x21], 0) << "nothing written at the odd offset";
    EXPECT_EQ(pc->bios_data_area[0x22], 0);
    EXPECT_EQ(tail(), 0x20);
    pc_pokew(0x0040, 0x001A, 0x001F);
    Regs r;
    r.ax = 0x0000;
    pc_int16(r);
    EXPECT_EQ(r.ax, 0x1071) << "an odd head reads from the ring's start";
}

TEST(Keyboard, AHeadWordOutsideTheRingIsNotFollowedOutOfIt)
{
    PcState* pc = pc_create_for_test();
    pc_pokew(0x0040, 0x001A, 0x0080);
    pc_pokew(0x0040, 0x001C, 0x00F0);
    host_key(pc, SCAN_Q, true, 'q');
    EXPECT_EQ(pc->bios_data_area[0xF0], 0) << "no keystroke outside the ring";
    Regs r;
    r.ax = 0x0100;
    pc_int16(r);
    EXPECT_FALSE(r.zf);
    EXPECT_EQ(r.ax, 0x1071);
}

}  // namespace
