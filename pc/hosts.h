// The hosts: each runs in the host process that pc_boot forks off the program
// that created the PC, plays the script (VEMI_SCRIPT, may be null) and shows
// the PC. It returns when the run is over, with the status the run ends with
// (non-zero when the script failed, for example a wait that timed out).
//
// The protocol with the PC core:
// - The creating program sets `run_ended` when it ends and waits for the host.
// - When the script has run out and the run goes on, the host ends the run as
//   `quit` does after 10 seconds. When `run_ended` comes first, the host plays
//   what is left of its script (snapshots of the last screen) and returns.
// - host_quit() makes every program of the run exit.
#pragma once

#include "pc/state.h"

int run_headless_host(PcState* pc, const char* script_path);
int run_sdl_host(PcState* pc, const char* script_path);
