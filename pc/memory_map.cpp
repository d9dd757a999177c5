// The PC's memory as the programs address it, segment:offset giving the
// linear address segment * 16 + offset:
//   00400h-004FFh  BIOS data area (the keyboard words at 0040h:001Ah/001Ch,
//                  the timer count at 0040h:006Ch, read from the clock)
//   A0000h-AFFFFh  the 64 KB video window: video memory from window A's
//                  position x granularity (after a mode set 0, so modes 13h
//                  and 10h see the first 64 KB linearly)
//   B8000h-B8F9Fh  the 80 x 25 text screen, character and attribute
//   C0000h-C7FFFh  the video BIOS ROM (video_rom.cpp)
// Anything else reads 0 and drops writes, and so does the window beyond the
// end of video memory: nothing ever lands outside the record.
//
// A peek or poke is a plain load or store: it does not look whether the run
// was quit (the program learns that when it next waits) and a change is
// published to the host only when the program waits (video_publish.cpp).
// Only what the picture shows is a change of it: video memory, and the text
// screen while text mode shows it. The BIOS data area is no picture: the
// menu's and the reader's wait for a key's release write the keyboard ring's
// head word all the time, and none of that may wake the host.
#include <cstring>

#include "pc/internal.h"
#include "pc/screen_text.h"

namespace {

constexpr uint32_t BDA = 0x400;
constexpr uint32_t WINDOW = 0xA0000;
constexpr uint32_t TEXT = 0xB8000;
constexpr uint32_t TEXT_SIZE = PC_TEXT_ROWS * PC_TEXT_COLUMNS * 2;
constexpr uint32_t ROM = 0xC0000;

uint32_t linear(uint16_t seg, uint16_t off)
{
    return (static_cast<uint32_t>(seg) << 4) + off;
}

// The byte of video memory behind window offset `off`, or nullptr.
uint8_t* window_byte(PcState& pc, uint32_t off)
{
    uint64_t offset = static_cast<uint64_t>(pc.window_a) * pc.config.window_granularity_kb * 1024u + off;
    return offset < PC_VIDEO_MEMORY ? &pc.video_memory[offset] : nullptr;
}

uint8_t* text_byte(PcState& pc, uint32_t off)
{
    return &pc.text_screen[off / (PC_TEXT_COLUMNS * 2)][(off / 2) % PC_TEXT_COLUMNS][off % 2];
}

uint8_t timer_byte(uint32_t off)
{
    uint32_t ticks = pc_ticks_since_midnight();
    return static_cast<uint8_t>(ticks >> (8 * (off - 0x6C)));
}

uint8_t read_byte(PcState& pc, uint32_t a)
{
    if (a >= BDA && a < BDA + 0x100) {
        uint32_t off = a - BDA;
        if (off >= 0x6C && off < 0x70) return timer_byte(off);
        return pc.bios_data_area[off];
    }
    if (a >= WINDOW && a < WINDOW + 0x10000) {
        const uint8_t* p = window_byte(pc, a - WINDOW);
        return p != nullptr ? *p : 0;
    }
    if (a >= TEXT && a < TEXT + TEXT_SIZE) return *text_byte(pc, a - TEXT);
    if (a >= ROM && a < ROM + VIDEO_ROM_SIZE) return video_rom_byte(pc, a - ROM);
    return 0;
}

void write_byte(PcState& pc, uint32_t a, uint8_t value)
{
    if (a >= WINDOW && a < WINDOW + 0x10000) {
        if (uint8_t* p = window_byte(pc, a - WINDOW)) {
            video_changed(pc);
            *p = value;
        }
    } else if (a >= BDA && a < BDA + 0x100) {
        pc.bios_data_area[a - BDA] = value;
    } else if (a >= TEXT && a < TEXT + TEXT_SIZE) {
        if (text_screen_shown(pc)) video_changed(pc);
        *text_byte(pc, a - TEXT) = value;
    }
}

bool in_bda(uint32_t a)
{
    return a >= BDA && a < BDA + 0x100;
}

// Where the linear run [a, a + n) meets the area [base, base + size): the
// first byte of the area it touches and how many, and where that is in the run.
struct Overlap {
    uint32_t area_offset;
    uint32_t run_offset;
    uint32_t count;
};

bool overlap(uint32_t a, uint32_t n, uint32_t base, uint32_t size, Overlap& o)
{
    const uint32_t from = a > base ? a : base;
    const uint32_t to = a + n < base + size ? a + n : base + size;
    if (from >= to) return false;
    o = {from - base, from - a, to - from};
    return true;
}

// The bytes of video memory behind window offsets [off, off + count) that
// exist, as a pointer and a count (0 beyond the end of video memory).
uint8_t* window_run(PcState& pc, uint32_t off, uint32_t& count)
{
    const uint64_t start = static_cast<uint64_t>(pc.window_a) * pc.config.window_granularity_kb * 1024u + off;
    if (start >= PC_VIDEO_MEMORY) {
        count = 0;
        return nullptr;
    }
    if (start + count > PC_VIDEO_MEMORY) count = static_cast<uint32_t>(PC_VIDEO_MEMORY - start);
    return &pc.video_memory[start];
}

// One run of a block that stays inside its segment (off + n <= 10000h), so
// that its linear addresses follow each other. `fill` is the byte of a fill;
// with `src` set the run is copied from there instead.
void write_run(PcState& pc, uint32_t a, uint32_t n, const uint8_t* src, uint8_t fill)
{
    Overlap o;
    const auto store = [&](uint8_t* to, const Overlap& part) {
        if (src != nullptr) {
            std::memcpy(to, src + part.run_offset, part.count);
            return;
        }
        std::memset(to, fill, part.count);
        if (to >= pc.video_memory && to < pc.video_memory + PC_VIDEO_MEMORY)
            screen_text_filled(pc, static_cast<uint32_t>(to - pc.video_memory), part.count);
    };
    if (overlap(a, n, WINDOW, 0x10000, o)) {
        uint32_t count = o.count;
        if (uint8_t* to = window_run(pc, o.area_offset, count)) {
            video_changed(pc);
            store(to, {o.area_offset, o.run_offset, count});
        }
    }
    if (overlap(a, n, BDA, 0x100, o)) store(&pc.bios_data_area[o.area_offset], o);
    if (overlap(a, n, TEXT, TEXT_SIZE, o)) {
        if (text_screen_shown(pc)) video_changed(pc);
        store(&pc.text_screen[0][0][0] + o.area_offset, o);
    }
}

void read_run(PcState& pc, uint32_t a, uint32_t n, uint8_t* dst)
{
    Overlap o;
    // The common case, a run of pixels all in video memory, in one copy.
    if (overlap(a, n, WINDOW, 0x10000, o) && o.count == n) {
        uint32_t count = n;
        const uint8_t* from = window_run(pc, o.area_offset, count);
        if (count == n) {
            std::memcpy(dst, from, n);
            return;
        }
    }
    std::memset(dst, 0, n);
    if (overlap(a, n, WINDOW, 0x10000, o)) {
        uint32_t count = o.count;
        if (const uint8_t* from = window_run(pc, o.area_offset, count)) std::memcpy(dst + o.run_offset, from, count);
    }
    if (overlap(a, n, TEXT, TEXT_SIZE, o))
        std::memcpy(dst + o.run_offset, &pc.text_screen[0][0][0] + o.area_offset, o.count);
    // The BIOS data area (with the timer count) and the ROM are small and rare: byte by byte.
    if (overlap(a, n, BDA, 0x100, o))
        for (uint32_t i = 0; i < o.count; ++i) dst[o.run_offset + i] = read_byte(pc, BDA + o.area_offset + i);
    if (overlap(a, n, ROM, VIDEO_ROM_SIZE, o))
        for (uint32_t i = 0; i < o.count; ++i) dst[o.run_offset + i] = video_rom_byte(pc, o.area_offset + i);
}

// Splits a block at the end of its segment, where the offset wraps to 0.
template <typename Run>
void each_segment_run(uint16_t seg, uint16_t off, std::size_t n, Run run)
{
    std::size_t done = 0;
    while (done < n) {
        const uint32_t room = 0x10000u - off;
        const uint32_t count = n - done < room ? static_cast<uint32_t>(n - done) : room;
        run(linear(seg, off), count, done);
        done += count;
        off = static_cast<uint16_t>(off + count);
    }
}

}  // namespace

uint8_t pc_peekb(uint16_t seg, uint16_t off)
{
    PcState& pc = pc_attached();
    return read_byte(pc, linear(seg, off));
}

// A word of the BIOS data area is read and written whole under the interrupt
// lock, as the keyboard interrupt could not split a word access either.
uint16_t pc_peekw(uint16_t seg, uint16_t off)
{
    PcState& pc = pc_attached();
    uint32_t a = linear(seg, off);
    if (in_bda(a)) {
        IrqSection irq(pc);
        return static_cast<uint16_t>(read_byte(pc, a) | (read_byte(pc, a + 1) << 8));
    }
    return static_cast<uint16_t>(read_byte(pc, a) | (read_byte(pc, linear(seg, static_cast<uint16_t>(off + 1))) << 8));
}

void pc_pokeb(uint16_t seg, uint16_t off, uint8_t value)
{
    PcState& pc = pc_attached();
    write_byte(pc, linear(seg, off), value);
}

void pc_pokew(uint16_t seg, uint16_t off, uint16_t value)
{
    PcState& pc = pc_attached();
    uint32_t a = linear(seg, off);
    if (in_bda(a)) {
        IrqSection irq(pc);
        write_byte(pc, a, static_cast<uint8_t>(value));
        write_byte(pc, a + 1, static_cast<uint8_t>(value >> 8));
        return;
    }
    write_byte(pc, a, static_cast<uint8_t>(value));
    write_byte(pc, linear(seg, static_cast<uint16_t>(off + 1)), static_cast<uint8_t>(value >> 8));
}

void pc_poked(uint16_t seg, uint16_t off, uint32_t value)
{
    PcState& pc = pc_attached();
    for (uint16_t i = 0; i < 4; ++i)
        write_byte(pc, linear(seg, static_cast<uint16_t>(off + i)), static_cast<uint8_t>(value >> (8 * i)));
}

void pc_poke_block(uint16_t seg, uint16_t off, const uint8_t* src, std::size_t n)
{
    PcState& pc = pc_attached();
    // Past a whole segment the later bytes land on the earlier ones: only
    // the last 64 KB of the block stay.
    if (n > 0x10000) {
        const std::size_t skipped = n - 0x10000;
        src += skipped;
        off = static_cast<uint16_t>(off + skipped);
        n = 0x10000;
    }
    each_segment_run(seg, off, n,
                     [&](uint32_t a, uint32_t count, std::size_t done) { write_run(pc, a, count, src + done, 0); });
}

void pc_fill_block(uint16_t seg, uint16_t off, uint8_t value, std::size_t n)
{
    PcState& pc = pc_attached();
    if (n > 0x10000) n = 0x10000;
    each_segment_run(seg, off, n,
                     [&](uint32_t a, uint32_t count, std::size_t) { write_run(pc, a, count, nullptr, value); });
}

void pc_peek_block(uint16_t seg, uint16_t off, uint8_t* dst, std::size_t n)
{
    PcState& pc = pc_attached();
    each_segment_run(seg, off, n,
                     [&](uint32_t a, uint32_t count, std::size_t done) { read_run(pc, a, count, dst + done); });
}

uint8_t* pc_video_block(uint16_t seg, uint16_t off, std::size_t n)
{
    PcState& pc = pc_attached();
    const uint32_t a = linear(seg, off);
    if (n == 0 || off + n > 0x10000 || a < WINDOW || a + n > WINDOW + 0x10000) return nullptr;
    uint32_t count = static_cast<uint32_t>(n);
    uint8_t* bytes = window_run(pc, a - WINDOW, count);
    if (bytes == nullptr || count != n) return nullptr;
    video_changed(pc);
    return bytes;
}
