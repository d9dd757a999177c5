// DOS console input without echo (interrupt 21h function 07h): one byte from
// standard input. A terminal is put into raw mode for it (no echo, no line
// editing, but Ctrl-C still interrupts) and given back as it was on every
// way out: at exit, on SIGINT, SIGTERM and SIGHUP (restore, then die of the
// signal as before), and before a child program starts. From a pipe or file
// the bytes come as they are; once the input has ended, every call returns -1.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "pc/internal.h"

namespace {

termios g_saved{};
volatile sig_atomic_t g_raw = 0;
bool g_handlers_installed = false;
bool g_input_ended = false;

void restore_now() {
    if (g_raw != 0) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
        g_raw = 0;
    }
}

void on_signal(int sig) {
    restore_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void install_handlers() {
    if (g_handlers_installed) return;
    g_handlers_installed = true;
    std::atexit(restore_now);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old{};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler != SIG_DFL) continue;  // the program handles it itself
        struct sigaction sa{};
        sa.sa_handler = on_signal;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

void enter_raw_mode() {
    if (g_raw != 0 || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    install_handlers();
    termios raw = g_saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    // TCSANOW keeps what was typed ahead, as the DOS keyboard buffer did.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = 1;
}

}  // namespace

void console_restore_terminal() { restore_now(); }

int pc_getch() {
    PcState& pc = pc_running();
    if (g_input_ended) return -1;
    std::fflush(stdout);
    enter_raw_mode();
    for (;;) {
        // Waits in slices, so that a run closed meanwhile ends the program.
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int ready = poll(&p, 1, 50);
        exit_if_quit(pc);
        if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
        unsigned char byte = 0;
        ssize_t n = read(STDIN_FILENO, &byte, 1);
        if (n == 1) return byte;
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        g_input_ended = true;
        return -1;
    }
}
