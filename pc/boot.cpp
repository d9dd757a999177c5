// Start of every program: attach to the PC of the run (VEMI_PC_FD, left by
// the program that started this one), or, started on its own, create the PC
// and start its host: fork and exec `vemi-host-sdl` or `vemi-host-headless`
// from the directory of this program's executable. The hosts are executables
// of their own so that a program loads nothing of SDL or libpng. The creator
// waits for the host when it ends, so the host can take its last snapshots,
// and ends with the host's status when the host failed (a script that timed
// out, for example). A host that dies while the run goes on (its display
// went away, it crashed) leaves a PC without screen or keyboard: the creator
// learns it from SIGCHLD and ends the whole run, as a closed window would,
// but with status 1 and a message.
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "pc/host.h"
#include "pc/internal.h"

namespace {

volatile sig_atomic_t g_host_reaped = 0;
volatile sig_atomic_t g_host_lost = 0;
int g_host_status = 0;

// Only the host is waited for here; pc_exec waits for its own children.
void on_child_ended(int)
{
    const int saved_errno = errno;
    PcState* pc = pc_state();
    const pid_t host = pc != nullptr ? pc->host_pid.load() : 0;
    int status = 0;
    if (host > 0 && g_host_reaped == 0 && waitpid(host, &status, WNOHANG) == host) {
        g_host_status = status;
        g_host_reaped = 1;
        if (pc->quit.load() == 0 && pc->run_ended.load() == 0) {
            g_host_lost = 1;
            const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
            pc->quit_status.store(code != 0 ? code : 1);
            pc->quit.store(1);
            announce_input(*pc);
        }
    }
    errno = saved_errno;
}

void watch_host()
{
    struct sigaction action {};
    action.sa_handler = on_child_ended;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &action, nullptr);
}

void end_run()
{
    PcState* pc = pc_state();
    if (pc == nullptr) return;
    publish_video(*pc);
    pid_t host = pc->host_pid.load();
    if (host > 0 && host != getpid()) console_hold(*pc);
    pc->run_ended.store(1);
    wake_host(*pc);  // a host asleep until the next picture sees the end at once
    if (host <= 0 || host == getpid()) return;
    int status = 0;
    if (g_host_reaped != 0) {
        status = g_host_status;
    } else {
        while (waitpid(host, &status, 0) < 0) {
            if (errno == ECHILD && g_host_reaped != 0) {
                status = g_host_status;  // the handler was quicker
                break;
            }
            if (errno != EINTR) return;
        }
    }
    pc->host_pid.store(0);
    if (g_host_lost != 0) {
        std::fprintf(stderr,
                     "vemi: the host of this run ended unexpectedly (its window or display is gone); the run ends\n");
        std::fflush(nullptr);
        _exit(pc->quit_status.load());
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        std::fflush(nullptr);
        _exit(WEXITSTATUS(status));
    }
}

// The host beside this program's executable (or the build's).
std::string host_path(HostKind kind)
{
    std::string beside;
    std::string found = program_beside(kind == HostKind::sdl ? "vemi-host-sdl" : "vemi-host-headless", &beside);
    if (!found.empty()) return found;
    std::fprintf(stderr, "vemi: cannot start the host: %s is missing\n", beside.c_str());
    std::exit(1);
}

// In the forked child: only what is safe between fork and exec.
[[noreturn]] void exec_host(const std::string& path)
{
    // Should the program die without ending the run, the host goes too.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const char* name = std::strrchr(path.c_str(), '/') + 1;
    char* const args[] = {const_cast<char*>(name), nullptr};
    execv(path.c_str(), args);
    static const char message[] = "vemi: cannot start the host\n";
    [[maybe_unused]] ssize_t ignored = write(2, message, sizeof message - 1);
    _exit(1);
}

}  // namespace

void pc_boot()
{
    if (pc_state() != nullptr || join_inherited_run()) return;
    int fd = -1;
    const std::string host_file = host_path(chosen_host());
    PcState* pc = create_shared_state(PcConfig{}, &fd);
    adopt_state(pc, fd);
    pc->console_in_window.store(console_wanted_in_window() ? 1 : 0);
    std::fflush(nullptr);
    // SIGCHLD waits until the host's pid is known and its handler is in place.
    sigset_t child_signal, before;
    sigemptyset(&child_signal);
    sigaddset(&child_signal, SIGCHLD);
    sigprocmask(SIG_BLOCK, &child_signal, &before);
    pid_t host = fork();
    if (host == 0) sigprocmask(SIG_SETMASK, &before, nullptr);
    if (host < 0) {
        std::fprintf(stderr, "vemi: cannot start the host: %s\n", std::strerror(errno));
        std::exit(1);
    }
    if (host == 0) exec_host(host_file);
    pc->host_pid.store(host);
    watch_host();
    sigprocmask(SIG_SETMASK, &before, nullptr);
    std::atexit(end_run);
}
