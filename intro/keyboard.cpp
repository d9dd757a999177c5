#include "intro/keyboard.h"

#include <cstdint>

#include "pc/pc.h"

namespace {

constexpr uint16_t BIOS_DATA = 0x0040;
constexpr uint16_t BUFFER_TAIL = 0x001C;
constexpr uint16_t KEYBOARD_DATA = 0x60;

int is_make_code(uint8_t code)
{
    return code != 0 && (code & 0x80) == 0;
}

}  // namespace

KeyText key_poll()
{
    KeyText key = {};
    Regs r;
    r.ax = 0x0100;
    pc_int16(r);
    if (r.zf) return key;
    r = Regs{};
    r.ax = 0x0000;
    pc_int16(r);
    char character = static_cast<char>(r.ax & 0xFF);
    key.text[0] = character;
    key.length = 1;
    if ((r.ax & 0xFF) == 0x00 || (r.ax & 0xFF) == 0xE0) {
        key.text[1] = static_cast<char>(r.ax >> 8);
        key.length = 2;
    }
    return key;
}

// The BIOS stores every new keystroke at the buffer's tail, so a tail that
// moves away from where it stood at the call is a key pressed during the wait.
// A full buffer takes no keystroke (holding a key fills it by repeat), so the
// keyboard's data port is watched as well: a make code that was not there
// before is a key pressed, whether or not the BIOS could keep it. A key held
// since before the call shows the same make code and does not count.
// A wait ended by the tail still reads the port once: the key has been seen
// there now, so the next program's first read finds it held only while it
// really is, not as a press that no one saw (the menu would take it for the
// key that ends its title screen).
void wait_key_or_seconds(double seconds)
{
    uint16_t tail = pc_peekw(BIOS_DATA, BUFFER_TAIL);
    uint8_t last_code = pc_inb(KEYBOARD_DATA);
    uint64_t start = pc_clock_ms();
    uint64_t length = seconds > 0 ? static_cast<uint64_t>(seconds * 1000.0) : 0;
    for (uint64_t waited = 0; waited < length; waited = pc_clock_ms() - start) {
        if (pc_peekw(BIOS_DATA, BUFFER_TAIL) != tail) {
            pc_inb(KEYBOARD_DATA);
            return;
        }
        uint8_t code = pc_inb(KEYBOARD_DATA);
        if (code != last_code && is_make_code(code)) return;
        last_code = code;
        pc_delay_or_input_ms(static_cast<uint32_t>(length - waited));
    }
}
