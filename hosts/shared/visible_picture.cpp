/*
 * Builds an indexed picture and its palette from the PC's memory, with a separate path for each
 * kind of mode. The text mode draws glyphs from the cells, and the graphics modes copy bytes
 * through linear_picture. Each path then fills the palette, through the attribute palette for 16
 * colours or straight from the DAC for 256. An unsupported mode sets only the error and leaves the
 * picture as it was.
 */
#include "hosts/shared/visible_picture.h"

#include <cstdio>

#include "pc/rom_font.h"

// Colour numbers are not DAC indices: 6 selects entry 20, and 8 to 15 select 56 to 63.
const uint8_t ega_attribute_palette[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

namespace {

void start_picture(VisiblePicture& picture, int width, int height)
{
    picture.width = width;
    picture.height = height;
    // assign replaces old contents, so a picture object can be used again for another size.
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

void dac_palette(const PcState& pc, VisiblePicture& picture)
{
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) picture.palette[i][c] = dac_to_8bit(pc.dac[i][c]);
}

// Entries 0-15 through the attribute palette; the others stay black, since
// no pixel of a 16-colour mode can select them.
void attribute_palette(const PcState& pc, VisiblePicture& picture)
{
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            picture.palette[i][c] = i < 16 ? dac_to_8bit(pc.dac[ega_attribute_palette[i]][c]) : 0;
}

// One byte a pixel from `offset`, `pitch` bytes a line.
void linear_picture(const PcState& pc, VisiblePicture& picture, int width, int height, uint64_t offset, uint64_t pitch,
                    uint8_t mask)
{
    start_picture(picture, width, height);
    for (int y = 0; y < height; ++y) {
        uint64_t line = offset + static_cast<uint64_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            uint64_t at = line + static_cast<uint64_t>(x);
            // The check is made for each pixel, because a display start far down or a wide pitch
            // can carry even part of a line past the end of video memory.
            uint8_t v = at < PC_VIDEO_MEMORY ? pc.video_memory[at] : 0;
            picture
                .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                static_cast<uint8_t>(v & mask);
        }
    }
}

void text_picture(const PcState& pc, VisiblePicture& picture)
{
    constexpr int cell_w = 8;
    constexpr int cell_h = 16;
    const int width = PC_TEXT_COLUMNS * cell_w;
    start_picture(picture, width, PC_TEXT_ROWS * cell_h);
    for (int row = 0; row < PC_TEXT_ROWS; ++row) {
        for (int col = 0; col < PC_TEXT_COLUMNS; ++col) {
            uint8_t ch = pc.text_screen[row][col][0];
            uint8_t attr = pc.text_screen[row][col][1];
            uint8_t fg = attr & 0x0F;
            // Attribute 0x1F gives foreground 15 and background 1; 0x9F gives the same, as bit 7
            // is masked off.
            uint8_t bg = (attr >> 4) & 0x07;
            for (int y = 0; y < cell_h; ++y) {
                // Each glyph is 16 consecutive bytes, one a row, so character 65 starts at byte
                // 1040.
                uint8_t bits = rom_font_8x16[ch * cell_h + y];
                uint8_t* out = &picture.pixels[static_cast<std::size_t>(row * cell_h + y) * width
                                               + static_cast<std::size_t>(col * cell_w)];
                // The highest bit is the leftmost pixel.
                for (int x = 0; x < cell_w; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
            }
        }
    }
}

struct VesaMode {
    uint16_t number;
    int width, height;
};

constexpr VesaMode vesa_modes[] = {
    {0x100, 640, 400},
    {0x101, 640, 480},
    {0x103, 800, 600},
    {0x105, 1024, 768},
};

}  // namespace

bool render_visible_picture(const PcState& pc, VisiblePicture& picture, std::string& error)
{
    // Bits 14 and 15 of a VESA mode number say how it was set, not which it is.
    uint16_t mode = vbe_mode_number(pc.video_mode.load());
    switch (mode) {
        case 0x03:
            text_picture(pc, picture);
            attribute_palette(pc, picture);
            return true;
        case 0x10:
            linear_picture(pc, picture, 640, 350, 0, 640, 0x0F);
            attribute_palette(pc, picture);
            return true;
        case 0x13:
            linear_picture(pc, picture, 320, 200, 0, 320, 0xFF);
            dac_palette(pc, picture);
            return true;
        default:
            break;
    }
    for (const VesaMode& m : vesa_modes) {
        if (m.number != mode) continue;
        // A line length of 0 means none was set, and the lines then follow each other at the
        // mode's width.
        uint64_t pitch = pc.bytes_per_line != 0 ? pc.bytes_per_line : static_cast<uint64_t>(m.width);
        uint64_t offset = static_cast<uint64_t>(pc.display_start_y.load()) * pitch + pc.display_start_x.load();
        linear_picture(pc, picture, m.width, m.height, offset, pitch, 0xFF);
        dac_palette(pc, picture);
        return true;
    }
    char text[64];
    std::snprintf(text, sizeof text, "video mode 0x%X cannot be shown", static_cast<unsigned>(mode));
    error = text;
    return false;
}
