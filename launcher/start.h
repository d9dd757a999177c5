// start.exe: settings from vemi8.cfg or from the dialogue, then the programs.
#pragma once

// argv as main receives it. Returns the exit status of start.exe.
int run_start(int argc, const char* const argv[]);
