// PCX pictures of the picture container, and blocks of pixels.
#include "gfx/picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/fatal_end.h"
#include "gfx/palette.h"
#include "gfx/video.h"
#include "pc/pc.h"

namespace {

// The bounds of a picture, from its 128-byte header.
struct PcxHeader {
    uint16_t x_min, y_min, x_max, y_max;
};

// The largest side a picture may have: a whole screen of the largest mode the
// VESA BIOS lists is 1024 x 768. Bounds claiming more (up to 65536 x 65536)
// would keep the loader drawing for minutes.
constexpr uint32_t MAX_PICTURE_SIDE = 1024;

// Where decoded pixels go: the screen at (x, y), or the buffer.
struct PixelTarget {
    bool to_screen;
    int16_t x, y;
    uint8_t* buffer;
    std::size_t buffer_size;
};

// Past the end of the file every byte reads as FFh.
uint8_t next_byte(std::FILE* file)
{
    const int c = std::fgetc(file);
    return c == EOF ? 0xFF : static_cast<uint8_t>(c);
}

uint16_t next_word(std::FILE* file)
{
    const uint8_t low = next_byte(file);
    const uint8_t high = next_byte(file);
    return static_cast<uint16_t>(low | (high << 8));
}

// Opens the picture at `start_offset` and reads its header. Bounds that wrap,
// or that claim more than a screen, would make a picture of up to billions of
// pixels: refused like a missing file.
std::FILE* open_picture(const char* file_name, uint32_t start_offset, PcxHeader& header, const char* message)
{
    // Only a plain file: a directory would read as garbage, a FIFO would hang.
    std::FILE* file = pc_open_data_file(file_name, UINT64_MAX);
    if (file == nullptr) {
        end_in_text_mode(message);
    }
    std::fseek(file, static_cast<long>(start_offset), SEEK_SET);
    for (int i = 0; i < 4; ++i) next_byte(file);
    header.x_min = next_word(file);
    header.y_min = next_word(file);
    header.x_max = next_word(file);
    header.y_max = next_word(file);
    for (int i = 0; i < 116; ++i) next_byte(file);
    if (header.x_max < header.x_min || header.y_max < header.y_min
        || static_cast<uint32_t>(header.x_max - header.x_min) + 1 > MAX_PICTURE_SIDE
        || static_cast<uint32_t>(header.y_max - header.y_min) + 1 > MAX_PICTURE_SIDE) {
        std::fclose(file);
        end_in_text_mode(message);
    }
    return file;
}

void decode_pixels(std::FILE* file, const PcxHeader& header, const PixelTarget& target)
{
    const uint16_t w = static_cast<uint16_t>(header.x_max - header.x_min);
    const uint16_t h = static_cast<uint16_t>(header.y_max - header.y_min);
    const uint32_t n = (static_cast<uint32_t>(w) + 1) * (static_cast<uint32_t>(h) + 1);

    uint32_t counter = 0;
    uint16_t col = 0;
    uint16_t row = 0;
    uint8_t pending = 0;
    // A run is written whole; only between codes is the end tested. Into a
    // buffer, decoding stops once the buffer is full: nothing more can be kept.
    while (counter < n && (target.to_screen || counter < target.buffer_size)) {
        uint8_t value;
        uint8_t times = 1;
        if (pending > 0) {
            value = next_byte(file);
            times = pending;
            pending = 0;
        } else {
            const uint8_t b = next_byte(file);
            if ((b & 0xC0) == 0xC0) {
                pending = b & 0x3F;
                continue;
            }
            value = b;
        }
        for (uint8_t i = 0; i < times; ++i) {
            if (!target.to_screen) {
                // Into memory only the picture's own pixels, and only as far as the buffer goes.
                if (counter < n && counter < target.buffer_size) {
                    target.buffer[counter] = value;
                }
            } else {
                put_pixel(static_cast<int16_t>(target.x + col), static_cast<int16_t>(target.y + row), value);
            }
            ++counter;
            ++col;
            if (col > w) {
                col = 0;
                ++row;
            }
        }
    }
}

}  // namespace

void show_gfx(const char* file_name, uint8_t palette_option, int16_t x, int16_t y, uint32_t start_offset,
              uint32_t end_offset)
{
    PcxHeader header;
    std::FILE* file = open_picture(file_name, start_offset, header, "GFX-Datei kann nicht geladen werden!\n");
    decode_pixels(file, header, PixelTarget{true, x, y, nullptr, 0});
    if (palette_option == 2) {
        std::fseek(file, static_cast<long>(static_cast<uint32_t>(end_offset - 768)), SEEK_SET);
        for (int i = 0; i < 768; ++i) {
            palette_buffer[i] = static_cast<uint8_t>(next_byte(file) >> 2);
        }
    }
    std::fclose(file);
}

void decode_gfx(const char* file_name, uint8_t* buffer, std::size_t buffer_size, uint32_t start_offset)
{
    PcxHeader header;
    std::FILE* file = open_picture(file_name, start_offset, header, "GFX-Sprite-Datei kann nicht geladen werden!");
    decode_pixels(file, header, PixelTarget{false, 0, 0, buffer, buffer == nullptr ? 0 : buffer_size});
    std::fclose(file);
}

void save_block(uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count)
{
    int16_t cx = x;
    int16_t cy = y;
    for (uint32_t i = 0; i <= count; ++i) {
        buffer[i] = static_cast<uint8_t>(get_pixel(cx, cy) & 0xFF);
        ++cx;
        if (static_cast<uint16_t>(cx - x) > w) {
            cx = x;
            ++cy;
        }
    }
}

void put_block(const uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count, int16_t transparent)
{
    int16_t cx = x;
    int16_t cy = y;
    for (uint32_t i = 0; i <= count; ++i) {
        // Signed comparison: only colours 0 to 127 can be transparent, and 1000 is none.
        if (static_cast<int8_t>(buffer[i]) != transparent) {
            put_pixel(cx, cy, buffer[i]);
        }
        ++cx;
        if (static_cast<uint16_t>(cx - x) > w) {
            cx = x;
            ++cy;
        }
    }
}
