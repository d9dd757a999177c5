// The video BIOS ROM at segment C000h, read-only:
//   0000h  55h AAh, size in 512-byte blocks
//   0080h  OEM string (VbeInfoBlock's OemStringPtr)
//   0100h  the VESA mode list of PcConfig, 16-bit numbers ended by FFFFh
//   1000h  8 x 8 character generator (interrupt 10h AX=1130h BH=03h)
//   2000h  8 x 16 character generator (BH=06h)
#include <cstring>

#include "pc/internal.h"
#include "pc/rom_font.h"

namespace {

constexpr char OEM_STRING[] = "VEMI virtual VGA";

}  // namespace

uint8_t video_rom_byte(const PcState& pc, uint32_t offset)
{
    if (offset == 0) return 0x55;
    if (offset == 1) return 0xAA;
    if (offset == 2) return static_cast<uint8_t>(VIDEO_ROM_SIZE / 512);
    if (offset >= ROM_OEM_STRING && offset < ROM_OEM_STRING + sizeof OEM_STRING)
        return static_cast<uint8_t>(OEM_STRING[offset - ROM_OEM_STRING]);
    if (offset >= ROM_MODE_LIST && offset < ROM_MODE_LIST + 2u * (PC_MAX_MODES + 1u)) {
        uint32_t index = (offset - ROM_MODE_LIST) / 2;
        uint16_t word = index < pc.config.mode_count ? pc.config.modes[index] : 0xFFFF;
        return static_cast<uint8_t>((offset & 1) != 0 ? word >> 8 : word);
    }
    if (offset >= ROM_FONT_8X8 && offset < ROM_FONT_8X8 + sizeof rom_font_8x8)
        return rom_font_8x8[offset - ROM_FONT_8X8];
    if (offset >= ROM_FONT_8X16 && offset < ROM_FONT_8X16 + sizeof rom_font_8x16)
        return rom_font_8x16[offset - ROM_FONT_8X16];
    return 0;
}
