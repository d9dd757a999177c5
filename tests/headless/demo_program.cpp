// A small program of the PC for the end-to-end tests of the headless host:
// it draws one red pixel in mode 13h, waits for a key, then names the key's
// character on the text screen and ends with 0 for x, 3 for any other key.
#include "pc/pc.h"
#include "tests/support/scan_codes.h"

int main()
{
    pc_boot();
    Regs mode;
    mode.ax = 0x0013;
    pc_int10(mode);
    pc_outb(0x3C8, 5);
    pc_outb(0x3C9, 63);
    pc_outb(0x3C9, 0);
    pc_outb(0x3C9, 0);
    pc_pokeb(0xA000, 10 * 320 + 10, 5);

    Regs key;
    key.ax = 0x0000;
    pc_int16(key);

    Regs text;
    text.ax = 0x0003;
    pc_int10(text);
    const char said[] = {'T', 'a', 's', 't', 'e', ' ', static_cast<char>(key.ax & 0xFF), '\0'};
    pc_print(said);
    return (key.ax >> 8) == SCAN_X ? 0 : 3;
}
