// The bitmap font of the font file and single characters.
#include "gfx/font.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

namespace {

// For each bit pattern of a glyph row the 8 pixels it sets, FFh in each,
// the leftmost (bit 7) at the lowest address: a row is merged 8 bytes at once.
constexpr std::array<uint64_t, 256> make_glyph_masks()
{
    std::array<uint64_t, 256> masks{};
    for (int bits = 0; bits < 256; ++bits) {
        for (int k = 0; k < 8; ++k) {
            if ((bits & (0x80 >> k)) == 0) continue;
            const int byte = std::endian::native == std::endian::little ? k : 7 - k;
            masks[bits] |= 0xFFull << (8 * byte);
        }
    }
    return masks;
}

constexpr std::array<uint64_t, 256> GLYPH_MASKS = make_glyph_masks();
static_assert(sizeof font_data == 256 * 16);

}  // namespace

// The pixels under the line are read, the glyphs merged in (their clear
// bits keep what was there) and the rows written back: two blocks a pixel
// row instead of one call a pixel.
void draw_chars(const uint8_t* codes, const uint8_t* colours, int count, int16_t x, int16_t y)
{
    if (count <= 0) return;
    if (count > TEXT_LINE_MAX_CHARS) count = TEXT_LINE_MAX_CHARS;
    const uint32_t width = 8u * static_cast<uint32_t>(count);
    uint8_t band[16][8 * TEXT_LINE_MAX_CHARS];
    for (int r = 0; r < 16; ++r) get_row(x, static_cast<int16_t>(y + r), band[r], width);
    for (int c = 0; c < count; ++c) {
        // 256 characters of 16 rows fill the font exactly.
        const uint8_t* glyph = &font_data[codes[c] * 16];
        const uint64_t ink = colours[c] * 0x0101'0101'0101'0101ull;
        for (int r = 0; r < 16; ++r) {
            const uint64_t mask = GLYPH_MASKS[glyph[r]];
            uint64_t pixels;
            std::memcpy(&pixels, &band[r][8 * c], sizeof pixels);
            pixels = (pixels & ~mask) | (ink & mask);
            std::memcpy(&band[r][8 * c], &pixels, sizeof pixels);
        }
    }
    for (int r = 0; r < 16; ++r) put_row(x, static_cast<int16_t>(y + r), band[r], width);
}
