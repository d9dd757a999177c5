// Start of every program when the whole run is one process: the first
// program creates the PC and starts the host (natively on a thread of its
// own, in the browser the page); every later program finds that PC already there. When the first
// program has ended, the host plays what is left of its script and the run
// ends with the host's status if that is not 0. A host that ends while the
// run goes on (its window was closed, its script failed) ends every program
// at its next PC call, as in the desktop's runs.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#ifndef VEMI_PC_WITHOUT_PROCESSES
#include <thread>
#endif

#include "pc/host.h"
#include "pc/hosts.h"
#include "pc/internal.h"
#include "pc/single/single_internal.h"

#ifdef VEMI_PC_WITHOUT_PROCESSES
// The page is the host: it has no thread of its own, its handlers run while
// a program naps.
namespace {

bool g_finished = false;

}  // namespace

void pc_boot()
{
    if (pc_state() != nullptr) return;
    int fd = -1;
    PcState* pc = create_shared_state(PcConfig{}, &fd);
    adopt_state(pc, fd);
    // No terminal: the console is the canvas, its input the PC's keyboard.
    pc->console_in_window.store(1);
    start_web_host(pc);
}

int finish_run_in_process(int program_status)
{
    if (g_finished || pc_state() == nullptr) return program_status;
    g_finished = true;
    pc_state()->run_ended.store(1);
    std::fflush(nullptr);
    end_web_host(program_status);
    return program_status;
}
#else
namespace {

std::thread* g_host = nullptr;  // never destroyed: the process may end with it running
std::atomic<int> g_host_status{0};
bool g_finished = false;

void run_host(PcState* pc, HostKind kind, const char* script)
{
    const int status = kind == HostKind::sdl ? run_sdl_host(pc, script) : run_headless_host(pc, script);
    g_host_status.store(status);
    if (pc->quit.load() == 0 && pc->run_ended.load() == 0) host_quit(pc, status != 0 ? status : 1);
}

void finish_at_exit()
{
    finish_run_in_process(0);
}

}  // namespace

void pc_boot()
{
    if (pc_state() != nullptr) return;
    // A process started by a run's pc_exec (a program file of another build).
    if (join_inherited_run()) return;
    int fd = -1;
    HostKind kind = chosen_host();
    PcState* pc = create_shared_state(PcConfig{}, &fd);
    adopt_state(pc, fd);
    pc->console_in_window.store(console_wanted_in_window() ? 1 : 0);
    std::fflush(nullptr);
    const char* script = std::getenv("VEMI_SCRIPT");
    g_host = new std::thread(run_host, pc, kind, script);
    // A program that leaves through std::exit still lets the host finish.
    std::atexit(finish_at_exit);
}

int finish_run_in_process(int program_status)
{
    if (g_finished || g_host == nullptr) return program_status;
    g_finished = true;
    if (PcState* pc = pc_state()) {
        publish_video(*pc);
        console_hold(*pc);
        pc->run_ended.store(1);
        wake_host(*pc);  // a host asleep until the next picture sees the end at once
    }
    g_host->join();
    const int host_status = g_host_status.load();
    std::fflush(nullptr);
    return host_status != 0 ? host_status : program_status;
}

#endif
