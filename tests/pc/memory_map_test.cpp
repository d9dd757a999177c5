/*
 * Checks how segment and offset pairs reach the emulated PC's memory. Each test creates a new PC,
 * goes through the pc_peek and pc_poke calls and compares the result with a second read or with
 * the arrays in PcState. Where the window at A000h is used, pc_int10 sets a graphics mode first.
 */
#include <gtest/gtest.h>

#include "pc/pc.h"
#include "pc/testing.h"

namespace {

TEST(MemoryMap, ANewPcHasAnEmptyKeyboardBufferInTheBiosDataArea)
{
    pc_create_for_test();
    EXPECT_EQ(pc_peekw(0x0040, 0x001A), 0x001E);
    EXPECT_EQ(pc_peekw(0x0040, 0x001C), 0x001E);
    // Segment times 16 plus offset gives 0x40 * 16 + 0x1A = 0x41A.
    EXPECT_EQ(pc_peekw(0x0000, 0x041A), 0x001E) << "the same word through another segment";
}

TEST(MemoryMap, Modes13hAnd10hSeeTheFirst64KbOfVideoMemory)
{
    for (uint16_t mode : {0x13, 0x10}) {
        PcState* pc = pc_create_for_test();
        Regs r;
        r.ax = mode;
        pc_int10(r);
        pc_pokeb(0xA000, 321, 7);
        pc_pokew(0xA000, 0x1000, 0xBEEF);
        EXPECT_EQ(pc->video_memory[321], 7);
        EXPECT_EQ(pc->video_memory[0x1000], 0xEF);
        EXPECT_EQ(pc->video_memory[0x1001], 0xBE);
        EXPECT_EQ(pc_peekw(0xA000, 0x1000), 0xBEEF);
    }
}

TEST(MemoryMap, ADoubleWordStoreWritesFourBytesLowFirst)
{
    PcState* pc = pc_create_for_test();
    Regs r;
    r.ax = 0x13;
    pc_int10(r);
    pc_poked(0xA000, 100, 0x04030201u);
    EXPECT_EQ(pc->video_memory[100], 1);
    EXPECT_EQ(pc->video_memory[103], 4);
    EXPECT_EQ(pc->video_memory[104], 0);
}

TEST(MemoryMap, UnmappedAddressesReadZeroAndIgnoreWrites)
{
    pc_create_for_test();
    for (uint16_t seg : {0x0000, 0x1000, 0x9000, 0xB000, 0xD000, 0xF000}) {
        pc_pokeb(seg, 0x10, 0x99);
        EXPECT_EQ(pc_peekb(seg, 0x10), 0) << std::hex << seg;
    }
    pc_pokeb(0xC000, 0, 0x12);
    EXPECT_EQ(pc_peekb(0xC000, 0), 0x55) << "the video ROM stays as it is";
}

TEST(MemoryMap, TheTextScreenLiesAtB800h)
{
    PcState* pc = pc_create_for_test();
    // A cell is a character byte and then an attribute byte, so row 3, column 4 starts at 2 * 244
    // = 488.
    pc_pokew(0xB800, 2 * (80 * 3 + 4), 0x1E41);
    EXPECT_EQ(pc->text_screen[3][4][0], 'A');
    EXPECT_EQ(pc->text_screen[3][4][1], 0x1E);
    pc_pokeb(0xB800, 4000, 'X');  // one past the screen
    EXPECT_EQ(pc_peekb(0xB800, 4000), 0);
}

}  // namespace
