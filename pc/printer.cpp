// The printer at LPT1, a standard parallel port:
//   378h  data: the byte to print
//   379h  status: bit 7 = 1 not busy, bit 6 /ACK, bit 5 paper out, bit 4
//         selected, bit 3 /ERROR (1 = no error)
//   37Ah  control: bit 0 strobe; its rising edge hands the data byte to the
//         printer
// What the printer does with the bytes (a PDF per print job, a text file,
// the desktop's print server, a plain file) is the spooler's (print/): the
// port only hands them on and never waits for it. A fault there (a folder or
// disk that cannot be written, a missing queue) reads as a printer out of
// paper for a while, so the program's own bounded wait gives the print up.
// PcConfig can make the printer absent (status reads FFh, as an empty port
// floats) or stuck (busy for ever, nothing printed).
#include "pc/internal.h"
#include "pc/print_seam.h"

namespace {

constexpr uint8_t STATUS_READY = 0xDF;
constexpr uint8_t STATUS_BUSY = 0x5F;
constexpr uint8_t STATUS_OUT_OF_PAPER = 0x77;
constexpr uint8_t STATUS_ABSENT = 0xFF;

uint8_t status(const PcState& pc)
{
    switch (pc.config.printer_mode) {
        case 0:
            return spool_fault_now() ? STATUS_OUT_OF_PAPER : STATUS_READY;
        case 1:
            return STATUS_ABSENT;
        default:
            return STATUS_BUSY;
    }
}

void write_control(PcState& pc, uint8_t value)
{
    bool rising = (pc.printer_control & 1) == 0 && (value & 1) != 0;
    pc.printer_control = value;
    if (rising && pc.config.printer_mode == 0 && !spool_fault_now() && spool_byte(pc.printer_data))
        pc.printed_bytes.fetch_add(1);
}

}  // namespace

uint8_t printer_inb(PcState& pc, uint16_t port)
{
    switch (port) {
        case 0x378:
            return pc.printer_data;
        case 0x379:
            return status(pc);
        case 0x37A:
            return pc.printer_control;
        default:
            return 0xFF;
    }
}

void printer_outb(PcState& pc, uint16_t port, uint8_t value)
{
    switch (port) {
        case 0x378:
            pc.printer_data = value;
            break;
        case 0x37A:
            write_control(pc, value);
            break;
        default:
            break;
    }
}

void printer_forget()
{
    spool_finish();
}
