// Interrupt 10h, the video BIOS:
//   AH=00h  set mode AL (03h 80 x 25 text, 10h 640 x 350 x 16, 13h 320 x 200 x
//           256; bit 7 keeps video memory). Clears the screen and loads the
//           mode's default DAC. A mode the PC cannot show: AL=FFh, mode kept.
//   AH=0Ch  write pixel: AL colour, CX x, DX y (bit 7 of AL XORs in 10h)
//   AH=0Dh  read pixel at CX, DX into AL
//   AH=0Fh  get mode: AL mode, AH text columns, BH page 0
//   AX=1130h font pointer: BH=03h 8 x 8, BH=06h 8 x 16; ES:BP the glyphs in
//           the video ROM, CX bytes a character, DL rows on screen - 1
//   AH=4Fh  the VESA BIOS Extension (vesa.cpp)
// Here every pixel of modes 13h and 10h is one byte of video memory at
// y * width + x; in 10h it holds the colour number 0-15.
#include <cstring>

#include "pc/internal.h"

namespace {

struct PixelGeometry {
    int width, height;
    uint32_t bytes_per_line;
    uint8_t mask;  // bits of a pixel the mode keeps
};

// The pixels of the current mode; width 0 in text mode.
PixelGeometry pixel_geometry(const PcState& pc)
{
    switch (pc.video_mode.load()) {
        case 0x13:
            return {320, 200, 320, 0xFF};
        case 0x10:
            return {640, 350, 640, 0x0F};
        case 0x03:
            return {0, 0, 0, 0};
        default:
            break;
    }
    const VesaMode* vesa = find_vesa_mode(pc.video_mode.load());
    if (vesa == nullptr) return {0, 0, 0, 0};
    return {vesa->width, vesa->height, pc.bytes_per_line, 0xFF};
}

// Offset of pixel (x, y) in video memory, or -1 when it lies outside.
long pixel_offset(const PcState& pc, uint16_t x, uint16_t y)
{
    PixelGeometry g = pixel_geometry(pc);
    if (x >= g.width || y >= g.height) return -1;
    uint64_t offset = static_cast<uint64_t>(y) * g.bytes_per_line + x;
    return offset < PC_VIDEO_MEMORY ? static_cast<long>(offset) : -1;
}

void set_mode(PcState& pc, Regs& r)
{
    uint8_t mode = static_cast<uint8_t>(r.ax & 0x7F);
    bool keep = (r.ax & 0x80) != 0;
    if (!set_bios_mode(pc, mode, keep)) r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | 0xFF);
}

void write_pixel(PcState& pc, Regs& r)
{
    long offset = pixel_offset(pc, r.cx, r.dx);
    if (offset < 0) return;
    uint8_t colour = static_cast<uint8_t>(r.ax & 0xFF);
    PixelGeometry g = pixel_geometry(pc);
    uint8_t& pixel = pc.video_memory[offset];
    if (g.mask == 0x0F && (colour & 0x80) != 0)
        pixel = static_cast<uint8_t>((pixel ^ colour) & 0x0F);
    else
        pixel = colour & g.mask;
    video_changed();
}

void read_pixel(PcState& pc, Regs& r)
{
    long offset = pixel_offset(pc, r.cx, r.dx);
    uint8_t value = offset < 0 ? 0 : pc.video_memory[offset];
    r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | value);
}

void get_mode(PcState& pc, Regs& r)
{
    uint16_t mode = pc.video_mode.load();
    uint8_t columns = mode == 0x13 ? 40 : 80;
    r.ax = static_cast<uint16_t>((columns << 8) | (mode & 0xFF));
    r.bx &= 0x00FF;
}

void font_pointer(Regs& r)
{
    uint8_t which = static_cast<uint8_t>(r.bx >> 8);
    if (which == 0x03) {
        r.bp = ROM_FONT_8X8;
        r.cx = 8;
    } else if (which == 0x06) {
        r.bp = ROM_FONT_8X16;
        r.cx = 16;
    } else {
        return;
    }
    r.es = VIDEO_ROM_SEGMENT;
    r.dx = static_cast<uint16_t>((r.dx & 0xFF00) | (PC_TEXT_ROWS - 1));
}

}  // namespace

void clear_video_memory(PcState& pc)
{
    std::memset(pc.video_memory, 0, sizeof pc.video_memory);
    video_changed();
}

void clear_text_screen(PcState& pc)
{
    for (auto& row : pc.text_screen)
        for (auto& cell : row) {
            cell[0] = ' ';
            cell[1] = 0x07;
        }
    pc.cursor_row = 0;
    pc.cursor_column = 0;
    video_changed();
}

bool set_bios_mode(PcState& pc, uint8_t mode, bool keep_memory)
{
    if (mode != 0x03 && mode != 0x10 && mode != 0x13) return false;
    if (mode == pc.config.refused_mode) return false;
    if (!keep_memory) clear_video_memory(pc);
    if (mode == 0x03) clear_text_screen(pc);
    if (mode == 0x13)
        load_default_dac_256(pc);
    else
        load_ega_dac(pc);
    pc.bytes_per_line = mode == 0x13 ? 320 : mode == 0x10 ? 640 : 160;
    pc.window_a = 0;
    pc.window_b = 0;
    pc.display_start_x.store(0);
    pc.display_start_y.store(0);
    pc.bios_data_area[0x49] = mode;
    pc.bios_data_area[0x4A] = mode == 0x13 ? 40 : 80;
    pc.video_mode.store(mode);
    publish_video_now(pc);
    return true;
}

void pc_int10(Regs& r)
{
    PcState& pc = pc_running();
    log_call(pc, 0x10, r);
    // A graphics mode would wipe what another program printed before anybody
    // could read it; any mode set clears the text screen's unread text.
    const bool set_mode_call = (r.ax >> 8) == 0x00 || r.ax == 0x4F02;
    const bool to_graphics =
        ((r.ax >> 8) == 0x00 && (r.ax & 0x7F) != 0x03) || (r.ax == 0x4F02 && vbe_mode_number(r.bx) != 0x03);
    if (to_graphics) console_hold(pc, true);
    if (set_mode_call) pc.console_unread.store(0);
    switch (r.ax >> 8) {
        case 0x00:
            set_mode(pc, r);
            break;
        case 0x0C:
            write_pixel(pc, r);
            break;
        case 0x0D:
            read_pixel(pc, r);
            break;
        case 0x0F:
            get_mode(pc, r);
            break;
        case 0x11:
            if ((r.ax & 0xFF) == 0x30) font_pointer(r);
            break;
        case 0x4F:
            vesa_int10(pc, r);
            break;
        default:
            break;
    }
}
