// Console output. The programs' texts are code page 437; on the way to the
// terminal each byte becomes its Unicode character in UTF-8 (one table of 256
// code points), and the same bytes are written into the 80 x 25 text screen at
// the cursor, as DOS wrote them through the BIOS:
//   LF  next row, column 0 (the DOS C library wrote "\n" as CR LF)
//   CR  column 0
//   BS  one column back, TAB to the next multiple of 8, BEL nothing
// Any other byte is a character with attribute 07h; at column 80 the cursor
// wraps, and below row 25 the screen scrolls up one row.
#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/internal.h"

namespace {

constexpr uint16_t CP437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

bool is_console_control(uint8_t byte) {
    return byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D;
}

// Appends the UTF-8 form of `byte` to `out`; returns the bytes written (at most 3).
std::size_t to_utf8(uint8_t byte, char* out) {
    if (is_console_control(byte)) {
        if (byte == 0x07) return 0;
        out[0] = static_cast<char>(byte);
        return 1;
    }
    uint16_t cp = CP437[byte];
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

void scroll_up(PcState& pc) {
    std::memmove(pc.text_screen[0], pc.text_screen[1], sizeof pc.text_screen - sizeof pc.text_screen[0]);
    for (auto& cell : pc.text_screen[PC_TEXT_ROWS - 1]) {
        cell[0] = ' ';
        cell[1] = 0x07;
    }
}

void new_line(PcState& pc) {
    pc.cursor_column = 0;
    if (pc.cursor_row + 1 < PC_TEXT_ROWS)
        ++pc.cursor_row;
    else
        scroll_up(pc);
}

void put_on_screen(PcState& pc, uint8_t byte) {
    if (pc.cursor_row >= PC_TEXT_ROWS) pc.cursor_row = PC_TEXT_ROWS - 1;
    if (pc.cursor_column >= PC_TEXT_COLUMNS) pc.cursor_column = PC_TEXT_COLUMNS - 1;
    switch (byte) {
        case 0x07: return;
        case 0x08:
            if (pc.cursor_column > 0) --pc.cursor_column;
            return;
        case 0x09:
            pc.cursor_column = static_cast<uint8_t>((pc.cursor_column / 8 + 1) * 8);
            if (pc.cursor_column >= PC_TEXT_COLUMNS) new_line(pc);
            return;
        case 0x0A: new_line(pc); return;
        case 0x0D: pc.cursor_column = 0; return;
        default: break;
    }
    uint8_t* cell = pc.text_screen[pc.cursor_row][pc.cursor_column];
    cell[0] = byte;
    cell[1] = 0x07;
    if (++pc.cursor_column == PC_TEXT_COLUMNS) new_line(pc);
}

}  // namespace

// The UTF-8 text of code page 437 bytes, for the console and the tests.
std::size_t cp437_to_utf8(const char* text, std::size_t length, char* out, std::size_t room) {
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char buf[3];
        std::size_t n = to_utf8(static_cast<uint8_t>(text[i]), buf);
        if (used + n > room) break;
        std::memcpy(out + used, buf, n);
        used += n;
    }
    return used;
}

void pc_write(const char* text, std::size_t length) {
    PcState& pc = pc_running();
    char out[3 * 256];
    for (std::size_t done = 0; done < length;) {
        std::size_t chunk = length - done < 256 ? length - done : 256;
        std::size_t n = cp437_to_utf8(text + done, chunk, out, sizeof out);
        std::fwrite(out, 1, n, stdout);
        for (std::size_t i = 0; i < chunk; ++i) put_on_screen(pc, static_cast<uint8_t>(text[done + i]));
        done += chunk;
    }
    pc.video_generation.fetch_add(1, std::memory_order_relaxed);
}

void pc_print(const char* text) { pc_write(text, std::strlen(text)); }
