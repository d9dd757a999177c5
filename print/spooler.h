// Print jobs behind LPT1. A job is the bytes from the first one after an idle
// port up to a form feed, or up to a pause of JOB_PAUSE_MS, or up to the end
// of the program that prints; a worker thread of that program turns each
// job into a PDF, a text file or a job of the print server, so the port never
// waits for it. The PDF and the server's job are the print program's
// (print_program.h), so that the programs load no print libraries. A program
// that ends (the window closed included, or SIGTERM, SIGHUP or SIGINT)
// finishes its open job first (a PDF or text file is written under a
// temporary name and takes its real name only when whole); a job
// for the print server is sent by a child process of its own, which outlives
// the program when the server is slow. Where a print
// went, or why it failed, is said on standard error and put into the PC's
// record for the window's title.
//
// A fault (a folder that cannot be written, a full disk, a missing queue, no
// print server) makes the port report the printer busy and out of paper for
// FAULT_HOLD_MS, longer than any program's wait for it, so the print being
// sent is given up; after that the next print tries again.
#pragma once

#include <cstdint>
#include <string>

#include "pc/print_seam.h"
#include "pc/state.h"

constexpr int JOB_PAUSE_MS = 4000;
constexpr int FAULT_HOLD_MS = 5000;
// How long a program's end waits at most for its last jobs to be written.
constexpr int END_WAIT_MS = 40000;
// How long SIGTERM, SIGHUP or SIGINT wait at most for the open job to be
// written before they end the program.
constexpr int SIGNAL_END_WAIT_MS = 5000;

// spool_byte, spool_fault_now and spool_finish (pc/print_seam.h) are the
// port's; spool_finish waits END_WAIT_MS at most.

// A notice for the user: standard error and the record's printer notice.
void printer_notice(const std::string& text);
