// How a value of the VGA DAC looks on a screen of today: the one conversion
// of its 6-bit components to 8 bits, for the hosts' pictures and the tools'
// pages alike.
#pragma once

#include <cstdint>

// 6-bit DAC component to 8 bits: v * 255 / 63 rounded to the nearest, so 0
// stays 0 and 63 becomes 255. (Bit replication, (v << 2) | (v >> 4), comes
// out one lower for some values, 11 for example.) The DAC ignores the top two
// bits of what is written to it, and so does this.
inline uint8_t dac_to_8bit(uint8_t v)
{
    v &= 0x3F;
    return static_cast<uint8_t>((v * 255 + 31) / 63);
}
