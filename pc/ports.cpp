// The I/O port space: each port goes to the device that decodes it. Ports no
// device decodes read FFh and ignore writes, as an empty bus does.
#include "pc/internal.h"

uint8_t pc_inb(uint16_t port)
{
    PcState& pc = pc_running();
    switch (port) {
        case 0x60:
            return keyboard_inb(pc);
        case 0x378:
        case 0x379:
        case 0x37A:
            return printer_inb(pc, port);
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
        case 0x3DA:
            return vga_inb(pc, port);
        default:
            return 0xFF;
    }
}

void pc_outb(uint16_t port, uint8_t value)
{
    PcState& pc = pc_running();
    switch (port) {
        case 0x378:
        case 0x37A:
            printer_outb(pc, port, value);
            break;
        case 0x3C7:
        case 0x3C8:
        case 0x3C9:
            vga_outb(pc, port, value);
            break;
        default:
            break;
    }
}
