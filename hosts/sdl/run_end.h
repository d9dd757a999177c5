// Ending every program of a run when the window is closed. The programs end
// by themselves once the PC's quit flag is set (each call into the PC checks
// it); one that does not within a grace time (stuck in a system call, or
// never calling the PC again) is sent SIGTERM, and SIGKILL after a little
// longer. The run's programs are the processes below the program that
// created the PC (the host's parent), found in /proc; they are looked up
// again while they end, since a program that exits hands its children over
// to init.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

#include "pc/state.h"

// The living processes below `ancestor` (zombies count as ended), without
// `except` and what lies below it.
std::vector<pid_t> processes_below(pid_t ancestor, pid_t except);

// True while `pid` exists and is no zombie.
bool process_alive(pid_t pid);

struct RunEndTiming {
    uint32_t grace_ms = 1500;  // for the programs to end by themselves
    uint32_t term_ms = 500;    // after SIGTERM, before SIGKILL
};

// Called after host_quit: waits until the creator (`creator`, the host's
// parent) has reached its end (`run_ended`) and every other program of the
// run is gone, ending those that do not go. The creator itself is only sent
// a signal when it has not reached its end after the others are gone.
// Returns the number of signals sent (0 when everything ended by itself).
int end_run_programs(PcState* pc, pid_t creator, const RunEndTiming& timing = RunEndTiming{});
