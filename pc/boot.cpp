// Start of every program: attach to the PC of the run (VEMI_PC_FD, left by
// the program that started this one), or, started on its own, create the PC
// and fork off its host. The creator waits for the host when it ends, so the
// host can take its last snapshots, and ends with the host's status when the
// host failed (a script that timed out, for example).
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/host.h"
#include "pc/hosts.h"
#include "pc/internal.h"

PcState* attach_inherited_state(int* fd);

namespace {

enum class HostKind { headless, sdl };

bool display_present() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return true;
    }
    return false;
}

// The window where a display exists; without one, a hint how to run headless.
HostKind chosen_host() {
    const char* name = std::getenv("VEMI_HOST");
    if (name == nullptr || name[0] == '\0') {
        if (display_present()) return HostKind::sdl;
        std::fprintf(stderr, "No display found. Run without a window: VEMI_HOST=headless %s\n", program_invocation_name);
        std::exit(1);
    }
    if (std::strcmp(name, "headless") == 0) return HostKind::headless;
    if (std::strcmp(name, "sdl") == 0) return HostKind::sdl;
    std::fprintf(stderr, "vemi: unknown VEMI_HOST '%s' (use 'headless' or 'sdl')\n", name);
    std::exit(1);
}

void end_run() {
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    pid_t host = pc->host_pid.load();
    pc->run_ended.store(1);
    if (host <= 0 || host == getpid()) return;
    int status = 0;
    while (waitpid(host, &status, 0) < 0) {
        if (errno != EINTR) return;
    }
    pc->host_pid.store(0);
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        std::fflush(nullptr);
        _exit(WEXITSTATUS(status));
    }
}

[[noreturn]] void run_host(PcState* pc, HostKind kind) {
    // Should the program die without ending the run, the host goes too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* script = std::getenv("VEMI_SCRIPT");
    int status = kind == HostKind::sdl ? run_sdl_host(pc, script) : run_headless_host(pc, script);
    std::fflush(nullptr);
    _exit(status);
}

}  // namespace

void pc_boot() {
    if (pc_state() != nullptr) return;
    int fd = -1;
    if (PcState* inherited = attach_inherited_state(&fd)) {
        adopt_state(inherited, fd);
        exit_if_quit(*inherited);
        return;
    }
    HostKind kind = chosen_host();
    PcState* pc = create_shared_state(PcConfig{}, &fd);
    adopt_state(pc, fd);
    std::fflush(nullptr);
    pid_t host = fork();
    if (host < 0) {
        std::fprintf(stderr, "vemi: cannot start the host: %s\n", std::strerror(errno));
        std::exit(1);
    }
    if (host == 0) run_host(pc, kind);
    pc->host_pid.store(host);
    std::atexit(end_run);
}

void host_quit(PcState* pc, int status) {
    if (pc == nullptr) return;
    pc->quit_status.store(status);
    pc->quit.store(1);
    announce_input(*pc);  // programs napping for input see the quit at once
}
