// The printer at LPT1, a standard parallel port:
//   378h  data: the byte to print
//   379h  status: bit 7 = 1 not busy, bit 6 /ACK, bit 4 selected, bit 3
//         /ERROR (1 = no error)
//   37Ah  control: bit 0 strobe; its rising edge hands the data byte to the
//         printer
// The printer appends what it receives to the file VEMI_PRINTER names
// (opened on the first byte, in append mode, written unbuffered so nothing is
// lost when a program ends); without VEMI_PRINTER the bytes go nowhere.
// PcConfig can make it absent (status reads FFh, as an empty port floats) or
// stuck (busy for ever, nothing printed). A print file that cannot be opened
// or written (a full disk, a missing directory) is said once on standard
// error, and from then on the printer stays busy, as one out of paper would:
// the program's own wait for it gives up, instead of printing into nothing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/internal.h"

namespace {

constexpr uint8_t STATUS_READY = 0xDF;
constexpr uint8_t STATUS_BUSY = 0x5F;
constexpr uint8_t STATUS_ABSENT = 0xFF;

int g_print_file = -1;
bool g_print_file_tried = false;
bool g_print_file_failed = false;

int print_file() {
    if (g_print_file_tried) return g_print_file;
    g_print_file_tried = true;
    const char* name = std::getenv("VEMI_PRINTER");
    if (name == nullptr || name[0] == '\0') return -1;
    g_print_file = open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (g_print_file < 0) {
        std::fprintf(stderr, "vemi: cannot open the print file '%s': %s\n", name, std::strerror(errno));
        g_print_file_failed = true;
    }
    return g_print_file;
}

void print_byte(PcState& pc, uint8_t byte) {
    int fd = print_file();
    if (g_print_file_failed) return;
    if (fd >= 0) {
        ssize_t written;
        while ((written = write(fd, &byte, 1)) < 0 && errno == EINTR) {
        }
        if (written != 1) {
            std::fprintf(stderr, "vemi: cannot write the print file '%s': %s\n", std::getenv("VEMI_PRINTER"),
                         written < 0 ? std::strerror(errno) : "nothing written");
            close(fd);
            g_print_file = -1;
            g_print_file_failed = true;
            return;
        }
    }
    pc.printed_bytes.fetch_add(1);
}

uint8_t status(const PcState& pc) {
    switch (pc.config.printer_mode) {
        case 0: return g_print_file_failed ? STATUS_BUSY : STATUS_READY;
        case 1: return STATUS_ABSENT;
        default: return STATUS_BUSY;
    }
}

void write_control(PcState& pc, uint8_t value) {
    bool rising = (pc.printer_control & 1) == 0 && (value & 1) != 0;
    pc.printer_control = value;
    if (rising && pc.config.printer_mode == 0) print_byte(pc, pc.printer_data);
}

}  // namespace

uint8_t printer_inb(PcState& pc, uint16_t port) {
    switch (port) {
        case 0x378: return pc.printer_data;
        case 0x379: return status(pc);
        case 0x37A: return pc.printer_control;
        default: return 0xFF;
    }
}

void printer_outb(PcState& pc, uint16_t port, uint8_t value) {
    switch (port) {
        case 0x378: pc.printer_data = value; break;
        case 0x37A: write_control(pc, value); break;
        default: break;
    }
}

void printer_forget() {
    if (g_print_file >= 0) close(g_print_file);
    g_print_file = -1;
    g_print_file_tried = false;
    g_print_file_failed = false;
}
