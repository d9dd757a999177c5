// PCX pictures of the picture container, and blocks of pixels.
#include "gfx/picture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// The picture's pixel codes, read from the file a buffer at a time; past
// the end of the file every byte reads as FFh, as next_byte's do.
struct CodeReader {
    std::FILE* file = nullptr;
    std::size_t position = 0;
    std::size_t length = 0;
    uint8_t buffer[16384];
};

uint8_t next_code(CodeReader& reader)
{
    if (reader.position == reader.length) {
        reader.length = std::fread(reader.buffer, 1, sizeof reader.buffer, reader.file);
        reader.position = 0;
        if (reader.length == 0) return 0xFF;
    }
    return reader.buffer[reader.position++];
}

// One pixel, or a run of one colour (C0h + count, then the colour); a count
// of 0 is a run of none.
struct PixelRun {
    uint8_t value;
    uint32_t times;
};

PixelRun next_run(CodeReader& reader)
{
    const uint8_t code = next_code(reader);
    if ((code & 0xC0) != 0xC0) return {code, 1};
    const uint32_t times = code & 0x3Fu;
    if (times == 0) return {0, 0};
    return {next_code(reader), times};
}

// Whether none of the 8 bytes is a count code (C0h and up: bits 7 and 6 set).
bool eight_plain_pixels(const uint8_t* codes)
{
    uint64_t v;
    std::memcpy(&v, codes, sizeof v);
    return (v & (v << 1) & 0x8080'8080'8080'8080ull) == 0;
}

// A run of one colour into the line, 8 bytes a store: most runs are short,
// a call of memset would cost more than the stores.
void fill_line(uint8_t* to, uint8_t value, uint32_t count)
{
    const uint64_t eight = value * 0x0101'0101'0101'0101ull;
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) std::memcpy(to + i, &eight, sizeof eight);
    for (; i < count; ++i) to[i] = value;
}

uint32_t picture_pixels(const PcxHeader& header)
{
    return (static_cast<uint32_t>(header.x_max - header.x_min) + 1)
           * (static_cast<uint32_t>(header.y_max - header.y_min) + 1);
}

// Into memory only the picture's own pixels, and only as far as the buffer
// goes: decoding stops once the buffer is full, nothing more can be kept.
void decode_into_buffer(std::FILE* file, const PcxHeader& header, uint8_t* buffer, std::size_t buffer_size)
{
    const uint32_t n = picture_pixels(header);
    CodeReader codes;
    codes.file = file;
    uint32_t counter = 0;
    while (counter < n && counter < buffer_size) {
        const PixelRun run = next_run(codes);
        if (run.times == 0) continue;  // a run of none: the next byte is a code again
        for (uint32_t i = 0; i < run.times; ++i, ++counter) {
            if (counter < n && counter < buffer_size) buffer[counter] = run.value;
        }
    }
}

// Onto the screen each line of the picture goes as one row of pixels once it
// is decoded whole. A run is written whole, only between codes is the end
// tested: a last run that goes on past the picture's end lands on the line
// below it (and the lines after), pixel for pixel as single pixels did.
void decode_onto_screen(std::FILE* file, const PcxHeader& header, int16_t x, int16_t y)
{
    const uint32_t width = static_cast<uint32_t>(header.x_max - header.x_min) + 1;
    const uint32_t n = picture_pixels(header);
    CodeReader codes;
    codes.file = file;
    uint8_t line[MAX_PICTURE_SIDE];
    uint32_t counter = 0;
    uint32_t col = 0;
    uint16_t row = 0;
    const auto line_done = [&] {
        if (col < width) return;
        put_row(x, static_cast<int16_t>(y + row), line, width);
        col = 0;
        ++row;
    };
    while (counter < n) {
        // Stretches of single pixels, 8 codes at a time while they are plain.
        if (codes.length - codes.position >= 8 && width - col >= 8 && n - counter >= 8
            && eight_plain_pixels(&codes.buffer[codes.position])) {
            std::memcpy(&line[col], &codes.buffer[codes.position], 8);
            codes.position += 8;
            col += 8;
            counter += 8;
            line_done();
            continue;
        }
        const PixelRun run = next_run(codes);
        if (run.times == 0) continue;  // a run of none: the next byte is a code again
        uint32_t times = run.times;
        counter += times;
        while (times > 0) {
            const uint32_t part = times < width - col ? times : width - col;
            fill_line(&line[col], run.value, part);
            col += part;
            times -= part;
            line_done();
        }
    }
    if (col > 0) put_row(x, static_cast<int16_t>(y + row), line, col);
}

}  // namespace

void show_gfx(const char* file_name, uint8_t palette_option, int16_t x, int16_t y, uint32_t start_offset,
              uint32_t end_offset)
{
    PcxHeader header;
    std::FILE* file = open_picture(file_name, start_offset, header, "GFX-Datei kann nicht geladen werden!\n");
    decode_onto_screen(file, header, x, y);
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
    decode_into_buffer(file, header, buffer, buffer == nullptr ? 0 : buffer_size);
    std::fclose(file);
}

void save_block(uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count)
{
    const uint32_t total = static_cast<uint32_t>(count) + 1;
    const uint32_t line = static_cast<uint32_t>(w) + 1;
    int16_t cy = y;
    for (uint32_t i = 0; i < total; i += line, ++cy) {
        get_row(x, cy, buffer + i, total - i < line ? total - i : line);
    }
}

namespace {

// A row of a block whose shown pixels all lie in one bank: the pixels under
// it are read, the shown ones put in and the row written back whole, which
// moves the window exactly as the stretches between transparent pixels
// would. Returns false, having drawn nothing, where that does not hold.
bool put_row_over(const uint8_t* pixels, uint32_t n, int16_t x, int16_t y, int16_t transparent)
{
    uint32_t first = 0;
    while (first < n && static_cast<int8_t>(pixels[first]) == transparent) ++first;
    if (first == n) return true;
    uint32_t last = n - 1;
    while (static_cast<int8_t>(pixels[last]) == transparent) --last;
    const int32_t left = x + static_cast<int32_t>(first);
    const int32_t right = x + static_cast<int32_t>(last);
    if (right > 32767 || last - first + 1 > MAX_PICTURE_SIDE) return false;
    const int32_t line = static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line);
    if (((line + left) >> 16) != ((line + right) >> 16)) return false;
    uint8_t row[MAX_PICTURE_SIDE];
    const uint32_t width = last - first + 1;
    get_row(static_cast<int16_t>(left), y, row, width);
    for (uint32_t k = 0; k < width; ++k) {
        if (static_cast<int8_t>(pixels[first + k]) != transparent) row[k] = pixels[first + k];
    }
    put_row(static_cast<int16_t>(left), y, row, width);
    return true;
}

}  // namespace

void put_block(const uint8_t* buffer, int16_t x, int16_t y, uint16_t w, uint16_t count, int16_t transparent)
{
    const uint32_t total = static_cast<uint32_t>(count) + 1;
    const uint32_t line = static_cast<uint32_t>(w) + 1;
    int16_t cy = y;
    for (uint32_t i = 0; i < total; i += line, ++cy) {
        const uint8_t* pixels = buffer + i;
        const uint32_t n = total - i < line ? total - i : line;
        // Signed comparison: only colours 0 to 127 can be transparent, and 1000 is none.
        if (put_row_over(pixels, n, x, cy, transparent)) continue;
        // Each stretch between transparent pixels is one row.
        uint32_t k = 0;
        while (k < n) {
            while (k < n && static_cast<int8_t>(pixels[k]) == transparent) ++k;
            const uint32_t first = k;
            while (k < n && static_cast<int8_t>(pixels[k]) != transparent) ++k;
            if (k > first)
                put_row(static_cast<int16_t>(x + static_cast<int32_t>(first)), cy, pixels + first, k - first);
        }
    }
}
