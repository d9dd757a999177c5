// Between the printer port (printer.cpp) and the print chain behind it:
// the desktop's spooler (print/spooler.cpp) or the page's downloads
// (hosts/web/print_download.cpp) give these three functions; the machine
// gives the record's printer notice, written by the print chain and read by
// the window.
#pragma once

#include <cstdint>

#include "pc/state.h"

// One byte the printer took (a rising strobe while it was ready); false when
// it was lost to a fault.
bool spool_byte(uint8_t byte);

// Whether a fault keeps the printer busy now.
bool spool_fault_now();

// Ends the open job and waits until every job is out; then forgets the
// printer, so the next byte reads the setting anew.
void spool_finish();

// The printer notice (where the last print went or why it failed). The
// writer takes what is safe in a signal handler: no allocation, no lock. A
// leading "vemi: " is left out, for the window shows the notice on its own.
// Texts longer than the record's field are cut.
void write_printer_notice(PcState& pc, const char* text);

// A notice written since `seen` (a generation this reader got before, 0 at
// first), copied whole into `text`: true and `seen` moved on. False when
// there is none new, or when a writer was at it during the copy (the next
// call reads it whole).
bool read_printer_notice(const PcState& pc, uint32_t& seen, char (&text)[sizeof PcState::printer_notice]);
