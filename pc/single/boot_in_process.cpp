// Start of every program when the whole run is one process: the first
// program creates the PC and starts the host (natively on a thread of its
// own, in the browser the page); every later program finds that PC already there. When the first
// program has ended, the host plays what is left of its script and the run
// ends with the host's status if that is not 0. A host that ends while the
// run goes on (its window was closed, its script failed) ends every program
// at its next PC call, as in the desktop's runs.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include "pc/host.h"
#include "pc/hosts.h"
#include "pc/internal.h"
#include "pc/port_settings.h"
#include "pc/single/single_internal.h"
#ifdef __EMSCRIPTEN__
#include "pc/web/web.h"
#endif

PcState* attach_inherited_state(int* fd);

#ifdef __EMSCRIPTEN__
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

enum class HostKind { headless, sdl };

std::thread* g_host = nullptr;  // never destroyed: the process may end with it running
std::atomic<int> g_host_status{0};
bool g_finished = false;

bool display_present()
{
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

HostKind chosen_host()
{
    const char* name = std::getenv("VEMI_HOST");
    if (name == nullptr || name[0] == '\0') {
        if (display_present()) return HostKind::sdl;
        std::fprintf(stderr, "No display found. Run without a window: VEMI_HOST=headless %s\n",
                     program_invocation_name);
        std::exit(1);
    }
    if (std::strcmp(name, "headless") == 0) return HostKind::headless;
    if (std::strcmp(name, "sdl") == 0) return HostKind::sdl;
    std::fprintf(stderr, "vemi: unknown VEMI_HOST '%s' (use 'headless' or 'sdl')\n", name);
    std::exit(1);
}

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

// A program of another build's process shows what it drew last.
void publish_at_exit()
{
    if (PcState* pc = pc_state()) publish_video(*pc);
}

}  // namespace

void pc_boot()
{
    if (pc_state() != nullptr) return;
    int fd = -1;
#ifndef __EMSCRIPTEN__
    // A process started by a run's pc_exec (a program file of another build).
    if (PcState* inherited = attach_inherited_state(&fd)) {
        adopt_state(inherited, fd);
        watch_parent(getppid());
        exit_if_quit(*inherited);
        std::atexit(publish_at_exit);
        return;
    }
#endif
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

bool console_wanted_in_window()
{
    return port_setting_choice("console", "auto", {"auto", "terminal", "window"}) == "window";
}

int finish_run_in_process(int program_status)
{
    if (g_finished || g_host == nullptr) return program_status;
    g_finished = true;
    if (PcState* pc = pc_state()) {
        publish_video(*pc);
        console_hold(*pc, false);
        pc->run_ended.store(1);
        wake_host(*pc);  // a host asleep until the next picture sees the end at once
    }
    g_host->join();
    const int host_status = g_host_status.load();
    std::fflush(nullptr);
    return host_status != 0 ? host_status : program_status;
}

#endif

void host_quit(PcState* pc, int status)
{
    if (pc == nullptr) return;
    pc->quit_status.store(status);
    pc->quit.store(1);
    announce_input(*pc);  // programs napping for input see the quit at once
    wake_host(*pc);       // and so does a host asleep until the next picture
}
