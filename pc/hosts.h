// The hosts: each is an executable of its own (`vemi-host-headless`,
// `vemi-host-sdl`, beside the programs in the magazine directory) that
// pc_boot forks and execs off the program that created the PC. It plays the
// script (VEMI_SCRIPT, may be null) and shows the PC, and returns when the
// run is over, with the status the run ends with (non-zero when the script
// failed, for example a wait that timed out).
//
// The protocol with the PC core:
// - The creating program sets `run_ended` when it ends and waits for the host.
// - When the script has run out and the run goes on, the host ends the run as
//   `quit` does after 10 seconds. When `run_ended` comes first, the host plays
//   what is left of its script (snapshots of the last screen) and returns.
// - host_quit() makes every program of the run exit.
#pragma once

#include "pc/state.h"

// The PC that the creating program handed to this host process (VEMI_PC_FD);
// without one, a message and exit status 1.
PcState* host_attach(const char* host_name);

int run_headless_host(PcState* pc, const char* script_path);
int run_sdl_host(PcState* pc, const char* script_path);

// The page as the host of the one-process run in the browser: it has no
// thread of its own; its handlers run while a program naps. It becomes the
// host of `pc` (its keys and mouse reach the PC, the canvas shows the PC's
// picture at each of the browser's frames), and at the run's end says so and
// stops drawing.
void start_web_host(PcState* pc);
void end_web_host(int status);
