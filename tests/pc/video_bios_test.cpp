/*
 * Calls the emulated video interrupt 10h with chosen registers and checks the registers it returns
 * as well as the palette, video memory, mode and call log it leaves behind. The calls name no
 * machine, so a test creates one first and then sets the mode it needs. Results are read straight
 * from the PcState, or through the memory map where a returned pointer is tested.
 */
#include <gtest/gtest.h>

#include <array>

#include "pc/pc.h"
#include "pc/rom_font.h"
#include "pc/testing.h"

namespace {

// The high byte of ax picks the function and the low byte is its argument: 0013h is function 0,
// set mode, with mode 13h. Registers left out are zero, and the returned copy holds what the call
// put into them.
Regs int10(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0)
{
    Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    pc_int10(r);
    return r;
}

using Rgb = std::array<int, 3>;

Rgb dac(const PcState* pc, int i)
{
    return {pc->dac[i][0], pc->dac[i][1], pc->dac[i][2]};
}

TEST(VideoBios, Mode13hLoadsTheDefault256ColourPalette)
{
    PcState* pc = pc_create_for_test();
    int10(0x0013);
    struct Case {
        int index;
        Rgb rgb;
    };
    // The samples touch each section of the palette: 16 colours, 16 greys from 16 on, then nine
    // rings of 24 hues from 32 to 247 (three brightnesses, each in three saturations), and black
    // from 248.
    const Case cases[] = {
        {0, {0, 0, 0}},     {1, {0, 0, 42}},     {6, {42, 21, 0}},    {10, {21, 63, 21}},  {15, {63, 63, 63}},
        {16, {0, 0, 0}},    {23, {24, 24, 24}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},    {36, {63, 0, 63}},
        {40, {63, 0, 0}},   {44, {63, 63, 0}},   {48, {0, 63, 0}},    {55, {0, 16, 63}},   {56, {31, 31, 63}},
        {80, {45, 45, 63}}, {104, {0, 0, 28}},   {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},
        {200, {8, 8, 16}},  {224, {11, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(dac(pc, c.index), c.rgb) << "entry " << c.index;
}

TEST(VideoBios, SixteenColourModesLoadThe64EgaColours)
{
    for (uint16_t mode : {0x0010, 0x0003}) {
        PcState* pc = pc_create_for_test();
        // Mode 13h fills entries above 63 first; without it a black entry 64 would prove nothing
        // about the second mode set.
        int10(0x0013);
        int10(mode);
        // Entries the attribute palette selects for colour numbers 4, 6, 7, 9, 12, 14, 15.
        EXPECT_EQ(dac(pc, 4), (Rgb{42, 0, 0})) << mode;
        // The bits of the entry number make the colour: bits 0 to 2 add 42 to blue, green and red,
        // bits 3 to 5 add 21 to the same. So 20 = 16 + 4 gives green 21 and red 42.
        EXPECT_EQ(dac(pc, 20), (Rgb{42, 21, 0})) << mode;
        EXPECT_EQ(dac(pc, 7), (Rgb{42, 42, 42})) << mode;
        EXPECT_EQ(dac(pc, 57), (Rgb{21, 21, 63})) << mode;
        EXPECT_EQ(dac(pc, 60), (Rgb{63, 21, 21})) << mode;
        EXPECT_EQ(dac(pc, 62), (Rgb{63, 63, 21})) << mode;
        EXPECT_EQ(dac(pc, 63), (Rgb{63, 63, 63})) << mode;
        EXPECT_EQ(dac(pc, 64), (Rgb{0, 0, 0})) << "what the 256-colour mode left is gone";
    }
}

TEST(VideoBios, AModeSetClearsVideoMemoryUnlessBit7AsksToKeepIt)
{
    PcState* pc = pc_create_for_test();
    int10(0x0013);
    pc->video_memory[1000] = 5;
    // The last byte shows that the whole memory is cleared, not only the part on the screen.
    pc->video_memory[PC_VIDEO_MEMORY - 1] = 6;
    // 93h is mode 13h with bit 7 set.
    int10(0x0093);
    EXPECT_EQ(pc->video_memory[1000], 5);
    int10(0x0010);
    EXPECT_EQ(pc->video_memory[1000], 0);
    EXPECT_EQ(pc->video_memory[PC_VIDEO_MEMORY - 1], 0);
}

TEST(VideoBios, RefusesAModeItCannotShowAndKeepsTheCurrentOne)
{
    PcState* pc = pc_create_for_test();
    int10(0x0013);
    pc->video_memory[0] = 9;
    // The refusal has to come before anything is changed: al returns FFh, while the mode and the
    // marked byte stay.
    Regs r = int10(0x0012);
    EXPECT_EQ(r.ax & 0xFF, 0xFF);
    EXPECT_EQ(pc->video_mode.load(), 0x13);
    EXPECT_EQ(pc->video_memory[0], 9);
}

TEST(VideoBios, GetModeReportsModeAndColumns)
{
    pc_create_for_test();
    // ah holds the columns and al the mode: 5003h is 80 columns in mode 3, where a new machine
    // starts, and 2813h is 40 columns in mode 13h.
    EXPECT_EQ(int10(0x0F00).ax, 0x5003);
    int10(0x0013);
    EXPECT_EQ(int10(0x0F00).ax, 0x2813);
    int10(0x0010);
    EXPECT_EQ(int10(0x0F00).ax, 0x5010);
}

TEST(VideoBios, PixelsOfMode10hAreColourNumbersAt640PerLine)
{
    PcState* pc = pc_create_for_test();
    int10(0x0010);
    int10(0x0C1C, 0, 5, 2);  // colour 1Ch keeps its low four bits
    EXPECT_EQ(pc->video_memory[2 * 640 + 5], 0x0C);
    EXPECT_EQ(int10(0x0D00, 0, 5, 2).ax & 0xFF, 0x0C);
    // The colour here is 1, so 0Ch XOR 01h gives 0Dh.
    int10(0x0C81, 0, 5, 2);  // bit 7: XOR
    EXPECT_EQ(pc->video_memory[2 * 640 + 5], 0x0D);
    int10(0x0C0F, 0, 640, 0);  // off the screen: not drawn, not wrapped to the next line
    EXPECT_EQ(pc->video_memory[640], 0);
    int10(0x0C0F, 0, 0, 350);
    EXPECT_EQ(pc->video_memory[350 * 640], 0);
}

TEST(VideoBios, PixelsOfMode13hAreBytesAt320PerLine)
{
    PcState* pc = pc_create_for_test();
    int10(0x0013);
    // ABh has bit 7 set and is still stored whole: with 256 colours that bit belongs to the colour
    // and does not ask for XOR.
    int10(0x0CAB, 0, 319, 199);
    EXPECT_EQ(pc->video_memory[199 * 320 + 319], 0xAB);
    EXPECT_EQ(int10(0x0D00, 0, 319, 199).ax & 0xFF, 0xAB);
    int10(0x0C01, 0, 320, 0);
    EXPECT_EQ(pc->video_memory[320], 0);
}

TEST(VideoBios, FontPointersLeadToTheRomFontsThroughTheMemoryMap)
{
    pc_create_for_test();
    struct Case {
        uint16_t bx;
        uint16_t height;
        const uint8_t* font;
    };
    for (const Case& c : {Case{0x0300, 8, rom_font_8x8}, Case{0x0600, 16, rom_font_8x16}}) {
        Regs r = int10(0x1130, c.bx);
        EXPECT_EQ(r.cx, c.height);
        // dl is the number of the last text row, so 24 stands for 25 rows.
        EXPECT_EQ(r.dx & 0xFF, 24);
        int mismatches = 0;
        // All 256 characters are compared, one byte per pixel row: 2048 bytes for height 8 and
        // 4096 for 16. Counting the mismatches gives one message instead of thousands.
        for (int i = 0; i < 256 * c.height; ++i)
            if (pc_peekb(r.es, static_cast<uint16_t>(r.bp + i)) != c.font[i]) ++mismatches;
        EXPECT_EQ(mismatches, 0) << "font of height " << c.height;
    }
}

TEST(VideoBios, EveryCallIsLogged)
{
    PcState* pc = pc_create_for_test();
    uint32_t before = pc->call_count.load();
    int10(0x0013);
    int10(0x4F05, 0x0001, 0, 7);
    ASSERT_EQ(pc->call_count.load(), before + 2);
    // The log is a ring in which call n sits at n % PC_CALL_LOG. The two calls took the places
    // before and before + 1, so this is the second.
    const PcCall& last = pc->calls[(before + 1) % PC_CALL_LOG];
    EXPECT_EQ(last.vector, 0x10);
    EXPECT_EQ(last.ax, 0x4F05);
    EXPECT_EQ(last.bx, 0x0001);
    EXPECT_EQ(last.dx, 7);
}

}  // namespace
