// The bitmap font of the font file and single characters.
#include "gfx/font.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/fatal_end.h"
#include "gfx/glyph_rows.h"
#include "gfx/video.h"
#include "pc/pc.h"

uint8_t font_data[4096];

void load_font(const char* file_name, uint8_t height)
{
    // Only a plain file: a FIFO or a device would hang or feed anything.
    std::FILE* file = pc_open_data_file(file_name, UINT64_MAX);
    if (file == nullptr) {
        end_in_text_mode("Font-Datei kann nicht geladen werden!\n");
    }
    // 256 characters of `height` rows; a taller font than 16 rows would not fit.
    uint32_t length = static_cast<uint32_t>(height) * 256;
    if (length > sizeof font_data) {
        length = sizeof font_data;
    }
    for (uint32_t i = 0; i < length; ++i) {
        const int c = std::fgetc(file);
        font_data[i] = c == EOF ? 0xFF : static_cast<uint8_t>(c);
    }
    std::fclose(file);
}

void draw_char(uint16_t code, uint8_t /*height_selector*/, uint16_t colour, int16_t x, int16_t y)
{
    const uint16_t base = static_cast<uint16_t>(code * 16);
    for (int r = 0; r < 16; ++r) {
        // Codes above 255 stay inside the font.
        const uint8_t bits = font_data[(base + r) % sizeof font_data];
        for (int k = 0; k < 8; ++k) {
            if (bits & (0x80 >> k)) {
                put_pixel(static_cast<int16_t>(x + k), static_cast<int16_t>(y + r), colour);
            }
        }
    }
}

// The pixels under the line are read, the glyphs merged in (their clear
// bits keep what was there) and the rows written back: two blocks a line
// instead of one call a pixel.
void draw_chars(const uint8_t* codes, const uint8_t* colours, int count, int16_t x, int16_t y)
{
    if (count <= 0) return;
    if (count > TEXT_LINE_MAX_CHARS) count = TEXT_LINE_MAX_CHARS;
    const uint32_t width = 8u * static_cast<uint32_t>(count);
    pc_text_drawn(x, y, codes, count, count);
    uint8_t band[16 * 8 * TEXT_LINE_MAX_CHARS];
    get_rows(x, y, band, width, 16);
    merge_glyph_rows(band, width, codes, colours, count, KEEP_BACKGROUND);
    put_rows(x, y, band, width, 16);
}

// Nothing under the line is read: the band is made whole in memory and
// written once, which is what clearing the lines and then drawing the text
// leaves on the screen.
void draw_chars_on(const uint8_t* codes, const uint8_t* colours, int count, int16_t x, int16_t y, uint32_t width,
                   uint8_t background)
{
    if (count < 0) count = 0;
    if (count > TEXT_LINE_MAX_CHARS) count = TEXT_LINE_MAX_CHARS;
    if (width > 8u * TEXT_LINE_MAX_CHARS) width = 8u * TEXT_LINE_MAX_CHARS;
    // Characters beyond the band's right edge are cut off there.
    if (8u * static_cast<uint32_t>(count) > width) count = static_cast<int>(width / 8);
    const uint32_t text_width = 8u * static_cast<uint32_t>(count);
    pc_text_drawn(x, y, codes, count, static_cast<int>(width / 8));
    const auto compose = [&](uint8_t* rows) {
        merge_glyph_rows(rows, width, codes, colours, count, background);
        if (text_width < width) {
            for (int r = 0; r < 16; ++r) std::memset(&rows[r * width + text_width], background, width - text_width);
        }
    };
    // Whole lines that lie in one bank are made in video memory itself, the
    // window moved onto the bank as put_rows would move it.
    const int32_t top = static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line);
    const int32_t bottom = top + 16 * static_cast<int32_t>(width) - 1;
    if (x == 0 && width == bytes_per_line && y >= 0 && (top >> 16) == (bottom >> 16)) {
        set_bank(static_cast<int16_t>(top >> 16));
        const uint16_t off = static_cast<uint16_t>(frame_window.offset + (top & 0xFFFF));
        if (uint8_t* screen = pc_video_block(frame_window.segment, off, 16 * width)) {
            compose(screen);
            return;
        }
    }
    uint8_t band[16 * 8 * TEXT_LINE_MAX_CHARS];
    compose(band);
    put_rows(x, y, band, width, 16);
}
