// The colours a mode set loads into the DAC, as the VGA BIOS does:
// - 16-colour modes (3, 10h): the 64 EGA colours in entries 0-63. EGA colour
//   bits: 0 blue, 1 green, 2 red at 2/3 intensity (42), 3 blue, 4 green,
//   5 red at 1/3 (21).
// - 256-colour modes (13h and the VESA modes): the BIOS default palette:
//   0-15 the 16 CGA colours, 16-31 a grey ramp, 32-247 the 24-hue wheel in
//   three intensities of three saturations each, 248-255 black.
#include <cstring>

#include "pc/internal.h"

namespace {

constexpr uint8_t CGA_COLOURS[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

constexpr uint8_t GREYS[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// One block of the hue wheel: the low component, the three steps between,
// the high component. High, medium and low intensity, each fully, half and
// little saturated.
constexpr uint8_t HUE_BLOCKS[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
    {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 14, 16},
};

// The 24 hues from blue over magenta, red, yellow and green back towards
// blue, as levels 0 (low) to 4 (high) of red, green and blue.
constexpr uint8_t HUE_WHEEL[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

uint8_t ega_component(int colour, int primary_bit, int secondary_bit)
{
    return static_cast<uint8_t>(((colour >> primary_bit) & 1) * 42 + ((colour >> secondary_bit) & 1) * 21);
}

}  // namespace

void load_ega_dac(PcState& pc)
{
    video_changed(pc);
    std::memset(pc.dac, 0, sizeof pc.dac);
    for (int c = 0; c < 64; ++c) {
        pc.dac[c][0] = ega_component(c, 2, 5);
        pc.dac[c][1] = ega_component(c, 1, 4);
        pc.dac[c][2] = ega_component(c, 0, 3);
    }
}

void load_default_dac_256(PcState& pc)
{
    video_changed(pc);
    std::memset(pc.dac, 0, sizeof pc.dac);
    for (int i = 0; i < 16; ++i) {
        std::memcpy(pc.dac[i], CGA_COLOURS[i], 3);
        pc.dac[16 + i][0] = pc.dac[16 + i][1] = pc.dac[16 + i][2] = GREYS[i];
    }
    for (int block = 0; block < 9; ++block) {
        for (int hue = 0; hue < 24; ++hue) {
            uint8_t* entry = pc.dac[32 + block * 24 + hue];
            for (int c = 0; c < 3; ++c) entry[c] = HUE_BLOCKS[block][HUE_WHEEL[hue][c]];
        }
    }
}
