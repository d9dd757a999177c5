// Program start and end when every program of a run is a process of its own:
// pc_exec starts the program file as a child process (dos.cpp), and a
// program ends by ending its process.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "pc/internal.h"

namespace {

std::atomic<bool> g_exiting{false};

}  // namespace

int pc_exec(const char* program, const char* const argv[])
{
    return exec_as_process(program, argv);
}

void pc_exit(int status)
{
    std::fflush(nullptr);
    std::exit(status);
}

void end_program_for_quit(int status)
{
    // exit() runs the atexit handlers, which may call into the PC again.
    if (g_exiting.exchange(true)) return;
    pc_exit(status);
}
