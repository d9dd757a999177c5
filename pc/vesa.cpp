// The VESA BIOS Extension 1.2 behind interrupt 10h, AH=4Fh. Status in AX:
// 004Fh success, 014Fh failure; without a VESA BIOS (PcConfig) AX comes back
// unchanged.
//   4F00h  VbeInfoBlock (256 bytes at ES:DI): "VESA", version 0102h, OEM
//          string and VideoModePtr as far pointers into the video ROM, where
//          the mode list ends with FFFFh (PcConfig can make VideoModePtr
//          lead past the ROM, to a list without it); TotalMemory in 64 KB
//          blocks
//   4F01h  ModeInfoBlock (256 bytes) of mode CX
//   4F02h  set mode BX (bit 15 keeps video memory; bit 14, a linear frame
//          buffer, is not offered); numbers below 100h are BIOS modes
//   4F03h  current mode in BX
//   4F05h  BH=00h: window BL (0 A, 1 B) to position DX in granularity units;
//          BH=01h: its position into DX
//   4F07h  BL=00h/80h: display start CX (pixel), DX (scan line); BL=01h: get
// Window A at segment A000h is the one the CPU sees; window B is accepted and
// kept, as the programs always move both together.
#include <cstring>

#include "pc/internal.h"
#include "pc/screen_text.h"

namespace {

// The 64 KB behind the video ROM, where nothing answers.
constexpr uint16_t PAST_THE_ROM_SEGMENT = VIDEO_ROM_SEGMENT + VIDEO_ROM_SIZE / 16;

constexpr uint16_t VBE_OK = 0x004F;
constexpr uint16_t VBE_FAILED = 0x014F;
constexpr uint8_t VBE_MODEL_PLANAR = 3;

constexpr VesaMode VESA_MODES[] = {
    {0x100, 640, 400, 8, 1, 4},  {0x101, 640, 480, 8, 1, 4},  {0x102, 800, 600, 4, 4, 3},   {0x103, 800, 600, 8, 1, 4},
    {0x104, 1024, 768, 4, 4, 3}, {0x105, 1024, 768, 8, 1, 4}, {0x107, 1280, 1024, 8, 1, 4},
};

void put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

bool listed(const PcState& pc, uint16_t number)
{
    for (int i = 0; i < pc.config.mode_count; ++i)
        if (pc.config.modes[i] == number) return true;
    return false;
}

// A mode the PC can show: listed, known, packed 8-bit pixels that fit.
const VesaMode* settable_mode(const PcState& pc, uint16_t number)
{
    const VesaMode* m = find_vesa_mode(number);
    if (m == nullptr || !listed(pc, number) || m->bits_per_pixel != 8) return nullptr;
    if (number == pc.config.refused_mode) return nullptr;
    if (static_cast<uint32_t>(m->width) * m->height > PC_VIDEO_MEMORY) return nullptr;
    return m;
}

void controller_info(const PcState& pc, Regs& r)
{
    if (r.buffer == nullptr) {
        r.ax = VBE_FAILED;
        return;
    }
    uint8_t* b = r.buffer;
    std::memset(b, 0, 256);
    std::memcpy(b, "VESA", 4);
    put16(b + 0x04, 0x0102);
    put16(b + 0x06, ROM_OEM_STRING);
    put16(b + 0x08, VIDEO_ROM_SEGMENT);
    put16(b + 0x0E, pc.config.mode_list_unended ? 0 : ROM_MODE_LIST);
    put16(b + 0x10, pc.config.mode_list_unended ? PAST_THE_ROM_SEGMENT : VIDEO_ROM_SEGMENT);
    put16(b + 0x12, static_cast<uint16_t>(PC_VIDEO_MEMORY / 65536u));
    r.ax = VBE_OK;
}

void mode_info(PcState& pc, Regs& r)
{
    uint16_t number = vbe_mode_number(r.cx);
    const VesaMode* m = find_vesa_mode(number);
    if (m == nullptr || !listed(pc, number) || r.buffer == nullptr) {
        r.ax = VBE_FAILED;
        return;
    }
    uint8_t* b = r.buffer;
    std::memset(b, 0, 256);
    uint32_t bytes_per_line = m->bits_per_pixel == 8 ? m->width : m->width / 8u;
    uint32_t page = bytes_per_line * m->height * m->planes;
    bool fits = page <= PC_VIDEO_MEMORY;
    // Supported if it fits, optional fields present, colour, graphics.
    put16(b + 0x00, static_cast<uint16_t>((fits ? 0x01 : 0x00) | 0x02 | 0x08 | 0x10));
    b[0x02] = 0x07;  // window A: exists, readable, writable
    b[0x03] = 0x00;
    put16(b + 0x04, pc.config.window_granularity_kb);
    put16(b + 0x06, 64);
    put16(b + 0x08, 0xA000);
    put16(b + 0x0A, 0x0000);
    put16(b + 0x10, static_cast<uint16_t>(bytes_per_line));
    put16(b + 0x12, m->width);
    put16(b + 0x14, m->height);
    b[0x16] = 8;
    b[0x17] = 16;
    b[0x18] = m->planes;
    b[0x19] = m->bits_per_pixel;
    b[0x1A] = 1;
    b[0x1B] = number == pc.config.planar_vesa_mode ? VBE_MODEL_PLANAR : m->memory_model;
    b[0x1C] = 0;
    b[0x1D] = static_cast<uint8_t>(fits ? PC_VIDEO_MEMORY / page - 1 : 0);
    b[0x1E] = 1;
    r.ax = VBE_OK;
}

void set_mode(PcState& pc, Regs& r)
{
    uint16_t number = vbe_mode_number(r.bx);
    bool keep = (r.bx & 0x8000) != 0;
    if ((r.bx & 0x4000) != 0) {
        r.ax = VBE_FAILED;
        return;
    }
    if (number < 0x100) {
        r.ax = set_bios_mode(pc, static_cast<uint8_t>(number), keep) ? VBE_OK : VBE_FAILED;
        return;
    }
    const VesaMode* m = settable_mode(pc, number);
    if (m == nullptr) {
        r.ax = VBE_FAILED;
        return;
    }
    if (!keep) clear_video_memory(pc);
    load_default_dac_256(pc);
    pc.bytes_per_line = m->width;
    pc.window_a = 0;
    pc.window_b = 0;
    pc.display_start_x.store(0);
    pc.display_start_y.store(0);
    pc.video_mode.store(number);
    screen_text_forget(pc);
    publish_video_now(pc);
    r.ax = VBE_OK;
}

void get_mode(PcState& pc, Regs& r)
{
    r.bx = pc.video_mode.load();
    r.ax = VBE_OK;
}

void window_control(PcState& pc, Regs& r)
{
    uint8_t window = static_cast<uint8_t>(r.bx & 0xFF);
    uint8_t sub = static_cast<uint8_t>(r.bx >> 8);
    if (window > 1 || sub > 1) {
        r.ax = VBE_FAILED;
        return;
    }
    uint16_t& position = window == 0 ? pc.window_a : pc.window_b;
    if (sub == 0)
        position = r.dx;
    else
        r.dx = position;
    r.ax = VBE_OK;
}

void display_start(PcState& pc, Regs& r)
{
    uint8_t sub = static_cast<uint8_t>(r.bx & 0xFF);
    if (sub == 0x00 || sub == 0x80) {
        video_changed(pc);
        pc.display_start_x.store(r.cx);
        pc.display_start_y.store(r.dx);
        r.ax = VBE_OK;
    } else if (sub == 0x01) {
        r.bx = 0;
        r.cx = pc.display_start_x.load();
        r.dx = pc.display_start_y.load();
        r.ax = VBE_OK;
    } else {
        r.ax = VBE_FAILED;
    }
}

}  // namespace

const VesaMode* find_vesa_mode(uint16_t number)
{
    for (const VesaMode& m : VESA_MODES)
        if (m.number == number) return &m;
    return nullptr;
}

void vesa_int10(PcState& pc, Regs& r)
{
    if (!pc.config.vesa_present) return;
    switch (r.ax & 0xFF) {
        case 0x00:
            controller_info(pc, r);
            break;
        case 0x01:
            mode_info(pc, r);
            break;
        case 0x02:
            set_mode(pc, r);
            break;
        case 0x03:
            get_mode(pc, r);
            break;
        case 0x05:
            window_control(pc, r);
            break;
        case 0x07:
            display_start(pc, r);
            break;
        default:
            r.ax = VBE_FAILED;
            break;
    }
}
