// Scan codes from the keyboard controller and the flush of the BIOS type-ahead buffer.
#include "gfx/input.h"

#include "pc/pc.h"

uint16_t kbd_head_offset;
uint16_t kbd_tail_offset;

namespace {

constexpr uint16_t BIOS_DATA_SEGMENT = 0x0040;
constexpr uint16_t KEYBOARD_DATA_PORT = 0x60;

}  // namespace

uint8_t read_scancode()
{
    const uint8_t code = pc_inb(KEYBOARD_DATA_PORT);
    // Break codes, the E0h prefix and controller replies all have bit 7 set.
    return (code & 0x80) ? 0 : code;
}

void init_keyboard_flush()
{
    kbd_head_offset = 0x001A;
    kbd_tail_offset = 0x001C;
}

void flush_keyboard()
{
    // No key may arrive between reading the tail and writing the head.
    pc_cli();
    pc_pokew(BIOS_DATA_SEGMENT, kbd_head_offset, pc_peekw(BIOS_DATA_SEGMENT, kbd_tail_offset));
    pc_sti();
}
