/*
 * Checks the VESA calls of INT 10h: vbe loads the registers, runs pc_int10 and returns them, and
 * the tests look at AX, the filled buffer and PcState. AX comes back as 0x004F for success, as
 * 0x014F for failure and unchanged when there is no VESA BIOS. Window positions are set after the
 * mode, because a mode set puts window A back to 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "pc/pc.h"
#include "pc/testing.h"

namespace {

// Joins two bytes, low byte first: 0x02 followed by 0x01 gives 0x0102.
uint16_t word_at(const uint8_t* b, int off)
{
    return static_cast<uint16_t>(b[off] | (b[off + 1] << 8));
}

// The tests pass a 256-byte buffer for 4F00h and 4F01h, which fill it. The other calls leave it
// null.
Regs vbe(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0, uint8_t* buffer = nullptr)
{
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    r.buffer = buffer;
    pc_int10(r);
    return r;
}

// The mode numbers at VideoModePtr, read through the memory map up to FFFFh.
std::vector<uint16_t> walk_mode_list()
{
    uint8_t info[256] = {};
    EXPECT_EQ(vbe(0x4F00, 0, 0, 0, info).ax, 0x004F);
    // A real-mode far pointer: the offset word comes first, then the segment.
    uint16_t off = word_at(info, 0x0E), seg = word_at(info, 0x10);
    std::vector<uint16_t> modes;
    // The limit ends the walk if the end mark is missing; the caller's comparison then fails
    // instead of the test hanging.
    for (int i = 0; i < 64; ++i) {
        uint16_t m = pc_peekw(seg, static_cast<uint16_t>(off + 2 * i));
        if (m == 0xFFFF) break;
        modes.push_back(m);
    }
    return modes;
}

TEST(Vesa, ControllerInfoIsAVesa12BlockWithTheModeListInTheVideoRom)
{
    pc_create_for_test();
    uint8_t info[256];
    // A marker in each byte, so that one the call skips shows as 0xEE and does not pass for a
    // zero.
    for (uint8_t& b : info) b = 0xEE;
    Regs r = vbe(0x4F00, 0, 0, 0, info);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(info), 4), "VESA");
    EXPECT_EQ(word_at(info, 4), 0x0102);
    EXPECT_EQ(word_at(info, 0x10), 0xC000);
    EXPECT_EQ(info[255], 0) << "the whole 256-byte block is filled";
    EXPECT_EQ(walk_mode_list(), (std::vector<uint16_t>{0x100, 0x101, 0x103, 0x105}));
}

TEST(Vesa, TheModeListFollowsTheConfiguration)
{
    PcConfig config;
    config.mode_count = 3;
    // Unsorted and with a plain BIOS mode among them: the list must keep the configured order and
    // numbers.
    config.modes[0] = 0x0013;
    config.modes[1] = 0x0105;
    config.modes[2] = 0x0101;
    pc_create_for_test(config);
    EXPECT_EQ(walk_mode_list(), (std::vector<uint16_t>{0x0013, 0x0105, 0x0101}));
}

TEST(Vesa, WithoutAVesaBiosTheFunctionsLeaveAxAsItWas)
{
    PcConfig config;
    config.vesa_present = false;
    PcState* pc = pc_create_for_test(config);
    uint8_t info[256] = {};
    EXPECT_EQ(vbe(0x4F00, 0, 0, 0, info).ax, 0x4F00);
    EXPECT_EQ(vbe(0x4F02, 0x101).ax, 0x4F02);
    // A new PC is in text mode 3, and the refused mode set must leave it there.
    EXPECT_EQ(pc->video_mode.load(), 3);
}

TEST(Vesa, ModeInfoDescribesEachListedMode)
{
    PcConfig config;
    // Differs from the window size of 64, so that a mix-up of the two fields would show.
    config.window_granularity_kb = 4;
    pc_create_for_test(config);
    struct Case {
        uint16_t mode, width, height;
    };
    for (const Case& c :
         {Case{0x100, 640, 400}, Case{0x101, 640, 480}, Case{0x103, 800, 600}, Case{0x105, 1024, 768}}) {
        uint8_t b[256] = {};
        ASSERT_EQ(vbe(0x4F01, 0, c.mode, 0, b).ax, 0x004F) << std::hex << c.mode;
        EXPECT_EQ(word_at(b, 0x00) & 1, 1);
        EXPECT_EQ(word_at(b, 0x04), 4) << "granularity";
        EXPECT_EQ(word_at(b, 0x06), 64) << "window size";
        EXPECT_EQ(word_at(b, 0x08), 0xA000);
        // A pixel takes one byte, so a line has as many bytes as pixels.
        EXPECT_EQ(word_at(b, 0x10), c.width) << "bytes per scan line";
        EXPECT_EQ(word_at(b, 0x12), c.width);
        EXPECT_EQ(word_at(b, 0x14), c.height);
        EXPECT_EQ(b[0x18], 1);
        EXPECT_EQ(b[0x19], 8);
        EXPECT_EQ(b[0x1B], 4);
    }
}

TEST(Vesa, UnknownOrUnlistedModesFail)
{
    PcConfig config;
    config.mode_count = 1;
    config.modes[0] = 0x101;
    PcState* pc = pc_create_for_test(config);
    uint8_t b[256] = {};
    // 0x103 is a mode that other configurations list, 0x1FF one that none here does. Both must
    // fail in the same way.
    EXPECT_EQ(vbe(0x4F01, 0, 0x103, 0, b).ax, 0x014F);
    EXPECT_EQ(vbe(0x4F01, 0, 0x1FF, 0, b).ax, 0x014F);
    EXPECT_EQ(vbe(0x4F02, 0x103).ax, 0x014F);
    EXPECT_EQ(pc->video_mode.load(), 3);
}

TEST(Vesa, SetModeClearsMemoryLoadsThe256ColourPaletteAndReportsTheMode)
{
    PcState* pc = pc_create_for_test();
    // Memory, palette and display start get other values first, so that the reset can be seen.
    // This byte is at 306560, far beyond the first 64 KB, so clearing only the window would miss
    // it.
    pc->video_memory[640 * 479] = 8;
    pc->dac[40][0] = 1;
    pc->display_start_y.store(100);
    EXPECT_EQ(vbe(0x4F02, 0x101).ax, 0x004F);
    EXPECT_EQ(pc->video_memory[640 * 479], 0);
    // 63 is the highest value of a 6-bit DAC component.
    EXPECT_EQ(pc->dac[40][0], 63) << "entry 40 of the default palette is red";
    EXPECT_EQ(pc->display_start_y.load(), 0);
    Regs r = vbe(0x4F03);
    EXPECT_EQ(r.ax, 0x004F);
    EXPECT_EQ(r.bx, 0x101);
    // Back to the BIOS text mode the way the programs go back: 4F02h with 3.
    EXPECT_EQ(vbe(0x4F02, 0x0003).ax, 0x004F);
    EXPECT_EQ(pc->video_mode.load(), 3);
}

TEST(Vesa, WindowPositionsCountInGranularityUnits)
{
    struct Case {
        uint16_t granularity_kb, position;
        uint32_t first_byte;
    };
    // The first byte is position times granularity: 17 * 4 KB = 68 KB = 0x11000.
    for (const Case& c :
         {Case{64, 1, 0x10000}, Case{64, 4, 0x40000}, Case{4, 16, 0x10000}, Case{4, 17, 0x11000}, Case{4, 1, 0x1000}}) {
        PcConfig config;
        config.window_granularity_kb = c.granularity_kb;
        PcState* pc = pc_create_for_test(config);
        vbe(0x4F02, 0x101);
        EXPECT_EQ(vbe(0x4F05, 0x0000, 0, c.position).ax, 0x004F);
        pc_pokeb(0xA000, 0x0000, 0x11);
        // The last byte of the window, which spans 64 KB even where the steps are 4 KB.
        pc_pokeb(0xA000, 0xFFFF, 0x22);
        EXPECT_EQ(pc->video_memory[c.first_byte], 0x11) << c.granularity_kb << " KB, position " << c.position;
        EXPECT_EQ(pc->video_memory[c.first_byte + 0xFFFF], 0x22);
        EXPECT_EQ(pc->video_memory[0], 0) << "nothing written through window position 0";
        // The other direction: a byte put straight into video memory must be seen through the
        // window.
        pc->video_memory[c.first_byte + 5] = 0x33;
        EXPECT_EQ(pc_peekb(0xA000, 5), 0x33);
    }
}

TEST(Vesa, AModeSetPutsWindowABackTo0AndTheWindowAppliesInEveryMode)
{
    for (uint16_t mode : {0x13, 0x10}) {
        PcState* pc = pc_create_for_test();
        vbe(0x4F02, 0x101);
        ASSERT_EQ(vbe(0x4F05, 0x0000, 0, 2).ax, 0x004F);
        // If this left the window at position 2, the byte written next would land at 0x20007
        // instead of 7.
        vbe(0x4F02, mode);
        pc_pokeb(0xA000, 7, 0x55);
        EXPECT_EQ(pc->video_memory[7], 0x55) << "mode " << mode << " after a window in mode 101h";
        // Positions count in 64 KB steps on this PC, so position 3 starts at 0x30000.
        ASSERT_EQ(vbe(0x4F05, 0x0000, 0, 3).ax, 0x004F);
        pc_pokeb(0xA000, 7, 0x66);
        EXPECT_EQ(pc->video_memory[3 * 0x10000 + 7], 0x66) << "mode " << mode << ", window position 3";
        EXPECT_EQ(pc->video_memory[7], 0x55);
    }
}

TEST(Vesa, WindowBIsKeptAndReadBackButWindowAIsTheOneTheCpuSees)
{
    PcState* pc = pc_create_for_test();
    vbe(0x4F02, 0x101);
    // BL picks the window, 0 for A and 1 for B, and BH sets with 0 or reads with 1. The position
    // is passed and returned in DX.
    EXPECT_EQ(vbe(0x4F05, 0x0001, 0, 3).ax, 0x004F);
    EXPECT_EQ(vbe(0x4F05, 0x0101).dx, 3);
    EXPECT_EQ(vbe(0x4F05, 0x0100).dx, 0);
    // Window B is at 3 and window A still at 0, so the byte must land at the start of video
    // memory.
    pc_pokeb(0xA000, 0, 0x44);
    EXPECT_EQ(pc->video_memory[0], 0x44);
}

TEST(Vesa, TheWindowBeyondVideoMemoryReadsZeroAndDropsWrites)
{
    PcState* pc = pc_create_for_test();
    vbe(0x4F02, 0x105);
    // The memory size in 64 KB units is the first position wholly past the end: 1 MB, for
    // instance, would give 16.
    vbe(0x4F05, 0, 0, PC_VIDEO_MEMORY / 65536u);
    pc_pokeb(0xA000, 0, 0x55);
    // A four-byte store that fills the window's last bytes, to cover the wide path as well.
    pc_poked(0xA000, 0xFFFC, 0xFFFFFFFFu);
    EXPECT_EQ(pc_peekb(0xA000, 0), 0);
    // One step back is the last window that still lies in memory.
    vbe(0x4F05, 0, 0, PC_VIDEO_MEMORY / 65536u - 1);
    EXPECT_EQ(pc_peekb(0xA000, 0xFFFF), 0);
    // Counts zeros over the whole memory, so a dropped write that wrapped round to another place
    // would be found.
    EXPECT_EQ(std::count(std::begin(pc->video_memory), std::end(pc->video_memory), 0), PC_VIDEO_MEMORY);
}

TEST(Vesa, DisplayStartIsSetAndReadBack)
{
    PcState* pc = pc_create_for_test();
    vbe(0x4F02, 0x101);
    // BX 0 sets the start and 1 reads it back, with the first pixel in CX and the first line in
    // DX.
    EXPECT_EQ(vbe(0x4F07, 0x0000, 0, 191).ax, 0x004F);
    EXPECT_EQ(pc->display_start_y.load(), 191);
    Regs r = vbe(0x4F07, 0x0001);
    EXPECT_EQ(r.cx, 0);
    EXPECT_EQ(r.dx, 191);
}

}  // namespace
