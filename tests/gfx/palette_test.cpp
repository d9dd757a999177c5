// The fades are watched from between the library and the PC: this test
// program is linked with --wrap for pc_inb and pc_outb (by their mangled
// names), so every port access of the library passes through the recorders
// below on its way to the PC.
#include <array>

#include "gfx_fixture.h"
#include "pc/pc.h"

extern "C" {
uint8_t __real__Z6pc_inbt(uint16_t port);
void __real__Z7pc_outbth(uint16_t port, uint8_t value);
uint8_t __wrap__Z6pc_inbt(uint16_t port);
void __wrap__Z7pc_outbth(uint16_t port, uint8_t value);
}

namespace {

struct PortRecord {
    int index_writes = 0;    // writes to 3C8h
    int data_writes = 0;     // writes to 3C9h
    int retraces_begun = 0;  // reads of 3DAh that found a retrace the read before had not
    bool last_in_retrace = true;
    int watched_entry = 1;
    std::vector<std::array<uint8_t, 3>> entry_after_step;  // the watched entry after every 768 data writes
};

PortRecord record;

}  // namespace

uint8_t __wrap__Z6pc_inbt(uint16_t port)
{
    const uint8_t value = __real__Z6pc_inbt(port);
    if (port == 0x3DA) {
        const bool in_retrace = (value & 0x08) != 0;
        if (in_retrace && !record.last_in_retrace) ++record.retraces_begun;
        record.last_in_retrace = in_retrace;
    }
    return value;
}

void __wrap__Z7pc_outbth(uint16_t port, uint8_t value)
{
    __real__Z7pc_outbth(port, value);
    if (port == 0x3C8) ++record.index_writes;
    if (port == 0x3C9 && ++record.data_writes % 768 == 0) {
        const uint8_t* dac = pc_state()->dac[record.watched_entry];
        record.entry_after_step.push_back({dac[0], dac[1], dac[2]});
    }
}

class GfxPaletteTest : public GfxTest {
protected:
    void SetUp() override
    {
        PcConfig config;
        config.virtual_clock_step_us = 200;
        start_pc(config);
        record = PortRecord{};
        for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 7) % 64);
        palette[3] = 63;
        palette[4] = 0;
        palette[5] = 10;
    }

    void expect_dac_equals(const Palette expected)
    {
        for (int i = 0; i < 256; ++i) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(pc_->dac[i][c], expected[3 * i + c]) << "entry " << i << " component " << c;
            }
        }
    }

    Palette palette;
};

TEST_F(GfxPaletteTest, FadeInLightsEntryStepByStep)
{
    black_palette();
    record = PortRecord{};
    fade_in(palette);

    EXPECT_EQ(record.index_writes, 1);
    EXPECT_EQ(record.data_writes, 64 * 768);
    EXPECT_EQ(record.retraces_begun, 64);
    ASSERT_EQ(record.entry_after_step.size(), 64u);
    // Step s is n = 63 - s.
    using Rgb = std::array<uint8_t, 3>;
    EXPECT_EQ(record.entry_after_step[0], (Rgb{0, 0, 0}));     // n = 63
    EXPECT_EQ(record.entry_after_step[1], (Rgb{1, 0, 0}));     // n = 62
    EXPECT_EQ(record.entry_after_step[10], (Rgb{10, 0, 0}));   // n = 53
    EXPECT_EQ(record.entry_after_step[53], (Rgb{53, 0, 0}));   // n = 10
    EXPECT_EQ(record.entry_after_step[54], (Rgb{54, 0, 1}));   // n = 9
    EXPECT_EQ(record.entry_after_step[63], (Rgb{63, 0, 10}));  // n = 0
    expect_dac_equals(palette);
}

TEST_F(GfxPaletteTest, FadeOutEndsAllBlack)
{
    set_palette(palette);
    record = PortRecord{};
    fade_out(palette);

    EXPECT_EQ(record.index_writes, 1);
    EXPECT_EQ(record.retraces_begun, 64);
    ASSERT_EQ(record.entry_after_step.size(), 64u);
    using Rgb = std::array<uint8_t, 3>;
    EXPECT_EQ(record.entry_after_step[0], (Rgb{63, 0, 10}));  // n = 0: the palette itself
    EXPECT_EQ(record.entry_after_step[10], (Rgb{53, 0, 0}));
    EXPECT_EQ(record.entry_after_step[63], (Rgb{0, 0, 0}));
    Palette black = {};
    expect_dac_equals(black);
}

TEST_F(GfxPaletteTest, FadeClampsComponentsAboveTheDacRangeAsSignedBytes)
{
    // 200 - n taken as a signed byte is negative for every n: written as 0.
    palette[6] = 200;
    black_palette();
    record = PortRecord{};
    record.watched_entry = 2;
    fade_in(palette);
    for (const auto& rgb : record.entry_after_step) EXPECT_EQ(rgb[0], 0);
}

TEST_F(GfxPaletteTest, WaitRetraceInsideARetraceWaitsForTheNextOne)
{
    wait_retrace();
    const uint64_t first = pc_->virtual_us.load();
    record = PortRecord{};
    wait_retrace();  // called at once: the retrace that just began is still on
    const uint64_t second = pc_->virtual_us.load();
    EXPECT_EQ(record.retraces_begun, 1);
    // One frame of the 70 Hz clock lies between the two, give or take a read.
    EXPECT_GT(second - first, 14000u);
    EXPECT_LT(second - first, 14600u);
}

TEST_F(GfxPaletteTest, EntriesAndWholePalettes)
{
    set_dac_entry(0x105, 0x120, 2, 3);  // low 8 bits of each
    EXPECT_EQ(pc_->dac[5][0], 0x20);
    EXPECT_EQ(pc_->dac[5][1], 2);
    EXPECT_EQ(pc_->dac[5][2], 3);

    set_palette(palette);
    expect_dac_equals(palette);
    EXPECT_EQ(record.retraces_begun, 0);  // not paced

    Palette read_back;
    read_palette(read_back);
    expect_dac_equals(read_back);
    set_palette(read_back);
    expect_dac_equals(palette);

    black_palette();
    Palette black = {};
    expect_dac_equals(black);
}
