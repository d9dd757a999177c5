// The bitmap font of the font file and single characters.
#include "gfx/font.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/fatal_end.h"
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
