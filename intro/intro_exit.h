// The start and the end of the program: the mode found at start is the one
// the display gets back, whatever happened in between.
#pragma once

// Reads the active BIOS mode (interrupt 10h AH=0Fh) into intro_screen.start_mode.
void intro_record_start_mode();
// Back to the recorded mode and exit code 0.
[[noreturn]] void intro_exit();
// A mode the adapter refused: back to the recorded mode, the message on the
// text screen, exit code 1.
[[noreturn]] void intro_fail_mode();
