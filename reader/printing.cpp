/*
 * Sends the block in memory to the parallel port, polling the printer's status before each byte.
 * print_block first waits for the click or key to end, then passes each slot to strip_marked_line,
 * which takes printer_put_byte as its output. A timeout sets print_abandoned: further bytes are
 * then dropped without waiting, and print_block leaves after the current line.
 */
#include "reader/printing.h"

#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "pc/pc.h"
#include "reader/reader_state.h"

namespace {

constexpr uint16_t PRINTER_DATA = 0x378;
constexpr uint16_t PRINTER_STATUS = 0x379;
constexpr uint16_t PRINTER_CONTROL = 0x37A;
constexpr uint8_t STATUS_NOT_BUSY = 0x80;
constexpr uint8_t CONTROL_STROBE = 0x01;

constexpr uint16_t PRINT_ZONE_LEFT = 160;
constexpr uint16_t PRINT_ZONE_RIGHT = 329;
constexpr uint16_t PANEL_TOP = 400;

// Returns 1 once the printer reports not busy, 0 when it did not in time.
int wait_for_printer()
{
    if ((pc_inb(PRINTER_STATUS) & STATUS_NOT_BUSY) != 0) {
        return 1;
    }
    const uint64_t start = pc_clock_ms();
    while ((pc_inb(PRINTER_STATUS) & STATUS_NOT_BUSY) == 0) {
        if (pc_clock_ms() - start >= PRINTER_READY_TIMEOUT_MS) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

void printer_put_byte(uint8_t byte)
{
    if (reader_state.print_abandoned) {
        return;
    }
    if (!wait_for_printer()) {
        reader_state.print_abandoned = 1;
        return;
    }
    pc_outb(PRINTER_DATA, byte);
    // The byte has to stand on the data lines before the strobe bit rises. The other control bits
    // are read back and kept.
    pc_outb(PRINTER_CONTROL, static_cast<uint8_t>(pc_inb(PRINTER_CONTROL) | CONTROL_STROBE));
    pc_outb(PRINTER_CONTROL, static_cast<uint8_t>(pc_inb(PRINTER_CONTROL) & ~CONTROL_STROBE));
}

void print_article_line(const char* slot)
{
    strip_marked_line(slot, printer_put_byte);
}

void print_block()
{
    int wanted = 1;
    // A click prints only when the button comes up inside the print zone.
    if (mouse_left) {
        while (mouse_left) {
            mouse_poll();
            pointer_update(reader_state.pointer_image, reader_state.pointer_background);
        }
        if (mouse_x < PRINT_ZONE_LEFT || mouse_x > PRINT_ZONE_RIGHT || mouse_y < PANEL_TOP) {
            wanted = 0;
        }
    }
    while (read_scancode() != 0) {
        flush_keyboard();
    }
    flush_keyboard();
    if (!wanted) {
        return;
    }

    // Each job tries the printer afresh, even when the one before was abandoned.
    reader_state.print_abandoned = 0;
    for (uint16_t line = 0; line <= reader_state.last_line && line < ARTICLE_BLOCK_LINES; line++) {
        print_article_line(article_block.slots[line]);
        printer_put_byte(10);
        printer_put_byte(13);
        if (reader_state.print_abandoned) {
            return;
        }
    }
    // The closing form feed is sent only when the last line went through; an abandoned job has
    // already returned.
    printer_put_byte(12);
}
