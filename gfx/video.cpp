// The VESA screen: mode search, the 64 KB bank window and single pixels.
#include "gfx/video.h"

#include <cstdlib>

#include "pc/pc.h"

uint8_t vbe_controller_info[256];
uint8_t vbe_mode_info[256];
uint16_t bytes_per_line;
uint16_t bank_shift;
int16_t current_bank = -1;
FarAddress frame_window = {0xA000, 0x0000};
uint16_t previous_video_mode;

namespace {

// The VBE 1.2 controller information (4F00h) and mode information (4F01h)
// blocks, the fields read here.
constexpr int CONTROLLER_MODE_LIST_OFFSET = 0x0E;   // word: offset of the mode list
constexpr int CONTROLLER_MODE_LIST_SEGMENT = 0x10;  // word: its segment
constexpr int MODE_ATTRIBUTES = 0x00;               // word: bit 0 supported
constexpr int MODE_WINDOW_GRANULARITY = 0x04;       // word: KB
constexpr int MODE_BYTES_PER_LINE = 0x10;           // word
constexpr int MODE_WIDTH = 0x12;                    // word: pixels
constexpr int MODE_HEIGHT = 0x14;                   // word: pixels
constexpr int MODE_PLANES = 0x18;                   // byte
constexpr int MODE_BITS_PER_PIXEL = 0x19;           // byte
constexpr int MODE_MEMORY_MODEL = 0x1B;             // byte: 4 packed pixel
constexpr uint16_t MODE_SUPPORTED = 1;
constexpr uint8_t MEMORY_MODEL_PACKED_PIXEL = 4;

uint16_t mode_info_word(int offset)
{
    return static_cast<uint16_t>(vbe_mode_info[offset] | (vbe_mode_info[offset + 1] << 8));
}

// k with 64 >> k equal to the granularity in KB, or -1 when there is none:
// such a window cannot be stepped in whole banks.
int bank_shift_for(uint16_t granularity_kb)
{
    for (int k = 0; k <= 6; ++k) {
        if ((64 >> k) == granularity_kb) {
            return k;
        }
    }
    return -1;
}

[[noreturn]] void fail(const char* message)
{
    pc_print(message);
    pc_exit(1);
}

}  // namespace

int vbe_get_controller_info()
{
    Regs r;
    r.ax = 0x4F00;
    r.buffer = vbe_controller_info;
    pc_int10(r);
    return r.ax == 0x004F ? 1 : 0;
}

int vbe_mode_usable(uint16_t mode)
{
    if (static_cast<int16_t>(mode) < 256) {
        return 0;
    }
    Regs r;
    r.ax = 0x4F01;
    r.cx = mode;
    r.buffer = vbe_mode_info;
    pc_int10(r);
    if (r.ax != 0x004F) {
        return 0;
    }
    if ((mode_info_word(MODE_ATTRIBUTES) & MODE_SUPPORTED) == 0) return 0;
    if (vbe_mode_info[MODE_MEMORY_MODEL] != MEMORY_MODEL_PACKED_PIXEL) return 0;
    if (vbe_mode_info[MODE_BITS_PER_PIXEL] != 8) return 0;
    if (vbe_mode_info[MODE_PLANES] != 1) return 0;
    return 1;
}

uint16_t vbe_set_mode(uint16_t mode)
{
    Regs r;
    r.ax = 0x4F02;
    r.bx = mode;
    pc_int10(r);
    return r.ax;
}

uint16_t vbe_get_mode()
{
    Regs r;
    r.ax = 0x4F03;
    pc_int10(r);
    return r.bx;
}

void open_vesa_mode(uint16_t width, uint16_t height)
{
    if (!vbe_get_controller_info()) {
        fail("Kritischer Fehler: Kein VESA-Treiber gefunden\n");
    }
    uint16_t list_offset = static_cast<uint16_t>(vbe_controller_info[CONTROLLER_MODE_LIST_OFFSET]
                                                 | (vbe_controller_info[CONTROLLER_MODE_LIST_OFFSET + 1] << 8));
    const uint16_t list_segment = static_cast<uint16_t>(vbe_controller_info[CONTROLLER_MODE_LIST_SEGMENT]
                                                        | (vbe_controller_info[CONTROLLER_MODE_LIST_SEGMENT + 1] << 8));

    // A list that never ends in FFFFh is given up after one whole segment.
    for (uint32_t entry = 0; entry < 0x8000; ++entry, list_offset = static_cast<uint16_t>(list_offset + 2)) {
        const uint16_t mode = pc_peekw(list_segment, list_offset);
        if (mode == 0xFFFF) {
            break;
        }
        if (!vbe_mode_usable(mode)) continue;
        if (mode_info_word(MODE_WIDTH) != width || mode_info_word(MODE_HEIGHT) != height) continue;
        const int shift = bank_shift_for(mode_info_word(MODE_WINDOW_GRANULARITY));
        if (shift < 0) continue;

        bytes_per_line = mode_info_word(MODE_BYTES_PER_LINE);
        bank_shift = static_cast<uint16_t>(shift);
        current_bank = -1;
        frame_window = {0xA000, 0x0000};
        previous_video_mode = vbe_get_mode();
        vbe_set_mode(mode);
        return;
    }
    fail("Kritischer Fehler: Geeigneter Video-Modus wurde nicht gefunden\n");
}

void set_bank(int16_t bank)
{
    if (bank == current_bank) {
        return;
    }
    current_bank = bank;
    const uint16_t position = static_cast<uint16_t>(static_cast<uint16_t>(bank) << (bank_shift & 0xFF));
    for (uint16_t window = 0; window < 2; ++window) {
        Regs r;
        r.ax = 0x4F05;
        r.bx = window;
        r.dx = position;
        pc_int10(r);
    }
}

namespace {

// Offset of (x, y) in video memory; moves the window onto its bank.
uint16_t window_offset(int16_t x, int16_t y)
{
    const int32_t offset = static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line) + x;
    set_bank(static_cast<int16_t>(offset >> 16));
    return static_cast<uint16_t>(frame_window.offset + (offset & 0xFFFF));
}

// Walks `count` bytes of video memory from `offset` in pieces that stay in
// one bank; for each the window is moved onto its bank and
// `block(window offset, first, n)` called.
template <typename Block>
void each_bank_piece(int32_t offset, uint32_t count, uint32_t first, Block& block)
{
    uint32_t done = 0;
    while (done < count) {
        const int32_t at = offset + static_cast<int32_t>(done);
        uint32_t n = count - done;
        const uint32_t bank_room = 0x10000u - static_cast<uint32_t>(at & 0xFFFF);
        if (n > bank_room) n = bank_room;
        set_bank(static_cast<int16_t>(at >> 16));
        block(static_cast<uint16_t>(frame_window.offset + (at & 0xFFFF)), first + done, n);
        done += n;
    }
}

// Walks `count` pixels of line y from x in pieces that stay in one bank and
// do not pass x = 32767, where put_pixel's x wraps to -32768.
template <typename Block>
void each_bank_run(int16_t x, int16_t y, uint32_t count, Block block)
{
    uint32_t done = 0;
    while (done < count) {
        const int16_t cx = static_cast<int16_t>(x + static_cast<int32_t>(done));
        const uint32_t x_room = static_cast<uint32_t>(32768 - cx);
        const uint32_t n = count - done < x_room ? count - done : x_room;
        each_bank_piece(static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line) + cx, n, done, block);
        done += n;
    }
}

// `lines` rows of `width` pixels from (x, y) downwards, the pixels `width` apart
// in the caller's buffer. Rows that fill whole lines of video memory follow
// each other there and move as one block, split only where the bank changes:
// the same window moves, in the same order, as row by row.
template <typename Block>
void each_rows_run(int16_t x, int16_t y, uint32_t width, uint32_t lines, Block block)
{
    const bool whole_lines = x == 0 && width == bytes_per_line && y >= 0 && y + static_cast<int32_t>(lines) <= 32768;
    if (whole_lines) {
        each_bank_piece(static_cast<int32_t>(y) * static_cast<int32_t>(bytes_per_line), width * lines, 0, block);
        return;
    }
    for (uint32_t r = 0; r < lines; ++r) {
        each_bank_run(x, static_cast<int16_t>(y + static_cast<int32_t>(r)), width,
                      [&](uint16_t off, uint32_t first, uint32_t n) { block(off, r * width + first, n); });
    }
}

}  // namespace

void put_row(int16_t x, int16_t y, const uint8_t* pixels, uint32_t count)
{
    each_bank_run(x, y, count, [&](uint16_t off, uint32_t first, uint32_t n) {
        pc_poke_block(frame_window.segment, off, pixels + first, n);
    });
}

void fill_row(int16_t x, int16_t y, uint16_t colour, uint32_t count)
{
    each_bank_run(x, y, count, [&](uint16_t off, uint32_t, uint32_t n) {
        pc_fill_block(frame_window.segment, off, static_cast<uint8_t>(colour), n);
    });
}

void get_row(int16_t x, int16_t y, uint8_t* pixels, uint32_t count)
{
    each_bank_run(x, y, count, [&](uint16_t off, uint32_t first, uint32_t n) {
        pc_peek_block(frame_window.segment, off, pixels + first, n);
    });
}

void put_rows(int16_t x, int16_t y, const uint8_t* pixels, uint32_t width, uint32_t lines)
{
    each_rows_run(x, y, width, lines, [&](uint16_t off, uint32_t first, uint32_t n) {
        pc_poke_block(frame_window.segment, off, pixels + first, n);
    });
}

void fill_rows(int16_t x, int16_t y, uint16_t colour, uint32_t width, uint32_t lines)
{
    each_rows_run(x, y, width, lines, [&](uint16_t off, uint32_t, uint32_t n) {
        pc_fill_block(frame_window.segment, off, static_cast<uint8_t>(colour), n);
    });
}

void get_rows(int16_t x, int16_t y, uint8_t* pixels, uint32_t width, uint32_t lines)
{
    each_rows_run(x, y, width, lines, [&](uint16_t off, uint32_t first, uint32_t n) {
        pc_peek_block(frame_window.segment, off, pixels + first, n);
    });
}

int16_t get_pixel(int16_t x, int16_t y)
{
    const uint16_t off = window_offset(x, y);
    return static_cast<int8_t>(pc_peekb(frame_window.segment, off));
}

void put_pixel(int16_t x, int16_t y, uint16_t colour)
{
    const uint16_t off = window_offset(x, y);
    pc_pokeb(frame_window.segment, off, static_cast<uint8_t>(colour));
}

void set_display_start(uint16_t x, uint16_t y)
{
    Regs r;
    r.ax = 0x4F07;
    r.bx = 0;
    r.cx = x;
    r.dx = y;
    pc_int10(r);
}

void set_bios_video_mode(uint16_t mode)
{
    Regs r;
    r.ax = mode;
    pc_int10(r);
}
