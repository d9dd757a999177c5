// Console output. The programs' texts are code page 437; on the way to the
// terminal each byte becomes its Unicode character in UTF-8 (one table of 256
// code points), and the same bytes are written into the 80 x 25 text screen at
// the cursor, as DOS wrote them through the BIOS:
//   LF  next row, column 0 (the DOS C library wrote "\n" as CR LF)
//   CR  column 0
//   BS  one column back, TAB to the next multiple of 8, BEL nothing
// Any other byte is a character with attribute 07h; at column 80 the cursor
// wraps, and below row 25 the screen scrolls up one row. A printed character
// (not a space or a control) counts as unread until a key is taken or a mode
// is set; the first program that left text unread is noted.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "pc/cp437.h"
#include "pc/cp437_table.h"
#include "pc/internal.h"

namespace {

bool is_console_control(uint8_t byte)
{
    return byte == 0x07 || byte == 0x08 || byte == 0x09 || byte == 0x0A || byte == 0x0D;
}

// Appends the UTF-8 form of `byte` to `out`; returns the bytes written (at most 3).
std::size_t to_utf8(uint8_t byte, char* out)
{
    if (is_console_control(byte)) {
        if (byte == 0x07) return 0;
        out[0] = static_cast<char>(byte);
        return 1;
    }
    uint16_t cp = byte == 0 ? 0x20 : CP437_CODE_POINTS[byte];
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

void scroll_up(PcState& pc)
{
    std::memmove(pc.text_screen[0], pc.text_screen[1], sizeof pc.text_screen - sizeof pc.text_screen[0]);
    for (auto& cell : pc.text_screen[PC_TEXT_ROWS - 1]) {
        cell[0] = ' ';
        cell[1] = 0x07;
    }
}

void new_line(PcState& pc)
{
    pc.cursor_column = 0;
    if (pc.cursor_row + 1 < PC_TEXT_ROWS)
        ++pc.cursor_row;
    else
        scroll_up(pc);
}

void put_on_screen(PcState& pc, uint8_t byte)
{
    if (pc.cursor_row >= PC_TEXT_ROWS) pc.cursor_row = PC_TEXT_ROWS - 1;
    if (pc.cursor_column >= PC_TEXT_COLUMNS) pc.cursor_column = PC_TEXT_COLUMNS - 1;
    switch (byte) {
        case 0x07:
            return;
        case 0x08:
            if (pc.cursor_column > 0) --pc.cursor_column;
            return;
        case 0x09:
            pc.cursor_column = static_cast<uint8_t>((pc.cursor_column / 8 + 1) * 8);
            if (pc.cursor_column >= PC_TEXT_COLUMNS) new_line(pc);
            return;
        case 0x0A:
            new_line(pc);
            return;
        case 0x0D:
            pc.cursor_column = 0;
            return;
        default:
            break;
    }
    uint8_t* cell = pc.text_screen[pc.cursor_row][pc.cursor_column];
    cell[0] = byte;
    cell[1] = 0x07;
    if (++pc.cursor_column == PC_TEXT_COLUMNS) new_line(pc);
}

}  // namespace

// The UTF-8 text of code page 437 bytes, for the console and the tests.
std::size_t cp437_to_utf8(const char* text, std::size_t length, char* out, std::size_t room)
{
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

void pc_write(const char* text, std::size_t length)
{
    PcState& pc = pc_running();
    if (text_screen_shown(pc)) video_changed(pc);
    char out[3 * 256];
    for (std::size_t done = 0; done < length;) {
        std::size_t chunk = length - done < 256 ? length - done : 256;
        std::size_t n = cp437_to_utf8(text + done, chunk, out, sizeof out);
        std::fwrite(out, 1, n, stdout);
        for (std::size_t i = 0; i < chunk; ++i) {
            const uint8_t byte = static_cast<uint8_t>(text[done + i]);
            put_on_screen(pc, byte);
            int32_t none = 0;
            if (byte > 0x20) pc.console_unread.compare_exchange_strong(none, static_cast<int32_t>(getpid()));
        }
        done += chunk;
    }
}

void pc_print(const char* text)
{
    pc_write(text, std::strlen(text));
}
