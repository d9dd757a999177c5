/*
 * Checks the palette ports 3C7h to 3C9h and the retrace bit of port 3DAh. Each test makes a new PC
 * first, and the port calls, which take no PC as argument, then act on that one. The palette tests
 * write through the ports and look at the result in the dac table or by reading back. The retrace
 * tests poll 3DAh under a virtual clock that their own reads move on, so their timing does not
 * depend on the speed of the machine.
 */
#include <gtest/gtest.h>

#include <vector>

#include "pc/pc.h"
#include "pc/testing.h"

namespace {

// Leaves the write index at the next entry, since the third component completes this one.
void write_entry(uint8_t index, uint8_t r, uint8_t g, uint8_t b)
{
    pc_outb(0x3C8, index);
    pc_outb(0x3C9, r);
    pc_outb(0x3C9, g);
    pc_outb(0x3C9, b);
}

// Nine values fill three entries: 1 to 3 go to 254, 4 to 6 to 255 and 7 to 9 to entry 0.
TEST(Dac, WritesMoveToTheNextEntryAndWrapFrom255To0)
{
    PcState* pc = pc_create_for_test();
    pc_outb(0x3C8, 254);
    for (uint8_t v = 1; v <= 9; ++v) pc_outb(0x3C9, v);
    EXPECT_EQ(pc->dac[254][0], 1);
    EXPECT_EQ(pc->dac[254][2], 3);
    EXPECT_EQ(pc->dac[255][0], 4);
    EXPECT_EQ(pc->dac[0][0], 7);
    EXPECT_EQ(pc->dac[0][2], 9);
    EXPECT_EQ(pc_inb(0x3C8), 1) << "the write index has moved past entry 0";
}

TEST(Dac, ReadsMoveOnLikeWritesAndWrap)
{
    pc_create_for_test();
    write_entry(255, 10, 20, 30);
    write_entry(0, 40, 50, 60);
    pc_outb(0x3C7, 255);
    std::vector<int> got;
    for (int i = 0; i < 6; ++i) got.push_back(pc_inb(0x3C9));
    EXPECT_EQ(got, (std::vector<int>{10, 20, 30, 40, 50, 60}));
}

// 256 entries of 3 components make 768 reads, so the next one gives the first component of entry 0
// again.
TEST(Dac, AWholePaletteOfReadsComesBackToTheFirstEntry)
{
    pc_create_for_test();
    write_entry(0, 1, 2, 3);
    pc_outb(0x3C7, 0);
    for (int i = 0; i < 768; ++i) pc_inb(0x3C9);
    EXPECT_EQ(pc_inb(0x3C9), 1);
}

// The top two bits are dropped, not scaled down: 40h becomes 0 and BFh becomes 3Fh.
TEST(Dac, KeepsSixBitsOfEachComponent)
{
    PcState* pc = pc_create_for_test();
    write_entry(7, 0xFF, 0x40, 0xBF);
    EXPECT_EQ(pc->dac[7][0], 0x3F);
    EXPECT_EQ(pc->dac[7][1], 0x00);
    EXPECT_EQ(pc->dac[7][2], 0x3F);
    pc_outb(0x3C7, 7);
    EXPECT_EQ(pc_inb(0x3C9), 0x3F);
}

// After 11 the next value would be entry 3's second component. The write of index 5 starts the
// count afresh, so 22 is entry 5's first, 24 its third and 25 already belongs to entry 6.
TEST(Dac, AnIndexWriteStartsANewEntryEvenAfterAPartialOne)
{
    PcState* pc = pc_create_for_test();
    pc_outb(0x3C8, 3);
    pc_outb(0x3C9, 11);
    pc_outb(0x3C8, 5);
    pc_outb(0x3C9, 22);
    EXPECT_EQ(pc->dac[3][0], 11);
    EXPECT_EQ(pc->dac[5][0], 22);
    pc_outb(0x3C9, 23);
    pc_outb(0x3C9, 24);
    pc_outb(0x3C9, 25);
    EXPECT_EQ(pc->dac[5][2], 24);
    EXPECT_EQ(pc->dac[6][0], 25);
}

// Times (virtual microseconds) at which bit 3 of 3DAh rose and fell.
struct Edges {
    std::vector<uint64_t> rises, falls;
};

// The first read only sets the starting level: a retrace already running then counts as no rise,
// though its end counts as a fall.
Edges watch_retrace(uint32_t step_us, uint64_t duration_us)
{
    PcConfig config;
    config.virtual_clock_step_us = step_us;
    PcState* pc = pc_create_for_test(config);
    Edges edges;
    bool last = (pc_inb(0x3DA) & 0x08) != 0;
    while (pc->virtual_us.load() < duration_us) {
        bool now = (pc_inb(0x3DA) & 0x08) != 0;
        uint64_t t = pc->virtual_us.load();
        if (now && !last) edges.rises.push_back(t);
        if (!now && last) edges.falls.push_back(t);
        last = now;
    }
    return edges;
}

TEST(InputStatus, RetraceBeginsSeventyTimesASecondAndLastsAboutAMillisecond)
{
    Edges e = watch_retrace(50, 1'000'000);
    ASSERT_GE(e.rises.size(), 69u);
    ASSERT_LE(e.rises.size(), 70u);
    for (std::size_t i = 1; i < e.rises.size(); ++i) {
        // An edge is seen up to one step of 50 us late, hence the tolerance of 60.
        uint64_t frame = e.rises[i] - e.rises[i - 1];
        EXPECT_NEAR(static_cast<double>(frame), 1e6 / 70, 60) << "frame " << i;
    }
    std::size_t checked = 0;
    for (uint64_t rise : e.rises) {
        for (uint64_t fall : e.falls) {
            // Passes over falls that belong to earlier retraces, so that each rise is paired with
            // the first fall after it.
            if (fall <= rise) continue;
            EXPECT_NEAR(static_cast<double>(fall - rise), 1000, 60) << "retrace at " << rise;
            ++checked;
            break;
        }
    }
    // The last rise may have no fall before the watch ends, so one pair fewer than 70 is enough.
    EXPECT_GE(checked, 69u);
}

TEST(InputStatus, AWaitForTheRetraceEndsAtTheNextRisingEdge)
{
    PcConfig config;
    config.virtual_clock_step_us = 10;
    PcState* pc = pc_create_for_test(config);
    // The first frame starts in its retrace: let it run out, then wait for the next.
    while ((pc_inb(0x3DA) & 0x08) != 0) {
    }
    while ((pc_inb(0x3DA) & 0x08) == 0) {
    }
    EXPECT_NEAR(static_cast<double>(pc->virtual_us.load()), 1e6 / 70, 20);
}

// A program that wakes later than the retrace lasts (a busy machine, here a
// virtual clock that moves on by more than a millisecond per read) still
// gets one edge a frame: 64 waits for the edge take 64 frames, not more.
TEST(InputStatus, AProgramThatWakesLateStillGetsEveryFramesEdge)
{
    constexpr double FRAME_US = 1e6 / 70;
    // From 1500 us on, a single step can jump over the whole retrace. At 7000 us a frame of about
    // 14286 us has room for just two reads, the least a wait needs: one with the bit clear and one
    // with it set.
    for (uint32_t step_us : {10u, 1500u, 3000u, 7000u}) {
        SCOPED_TRACE(step_us);
        PcConfig config;
        config.virtual_clock_step_us = step_us;
        PcState* pc = pc_create_for_test(config);
        auto wait_for_edge = [] {
            while ((pc_inb(0x3DA) & 0x08) != 0) {
            }
            while ((pc_inb(0x3DA) & 0x08) == 0) {
            }
        };
        wait_for_edge();
        // Rounding down gives the number of the frame, so it does not matter how late within a
        // frame the edge was seen.
        const uint64_t first = static_cast<uint64_t>(static_cast<double>(pc->virtual_us.load()) / FRAME_US);
        for (int step = 0; step < 64; ++step) wait_for_edge();
        const uint64_t last = static_cast<uint64_t>(static_cast<double>(pc->virtual_us.load()) / FRAME_US);
        EXPECT_EQ(last - first, 64u);
    }
}

}  // namespace
