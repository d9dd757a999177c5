// DOS console input without echo (interrupt 21h function 07h): one byte from
// standard input. A terminal is put into raw mode for it (no echo, no line
// editing, but Ctrl-C still interrupts) and given back as it was on every
// way out: at exit, on SIGINT, SIGTERM and SIGHUP (restore, then die of the
// signal as before), and before a child program starts. From a pipe or file
// the bytes come as they are; once the input has ended, every call returns -1.
//
// With the console in the window (no terminal to talk to) the keys come from
// the PC's keyboard instead, as DOS took them from the BIOS: the character,
// or 0 and then the scan code for a key that types none. That input never
// ends; closing the window ends the run.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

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

// The next keystroke of the BIOS ring, taken; false when there is none.
bool take_keystroke(uint16_t* keystroke) {
    Regs r;
    r.ax = 0x0100;
    pc_int16(r);
    if (r.zf) return false;
    r.ax = 0x0000;
    pc_int16(r);
    *keystroke = r.ax;
    return true;
}

int g_scan_code_next = -1;

int getch_from_keyboard(PcState& pc) {
    if (g_scan_code_next >= 0) {
        const int scan = g_scan_code_next;
        g_scan_code_next = -1;
        return scan;
    }
    uint16_t keystroke = 0;
    for (;;) {
        uint32_t seen = input_seen(pc);
        if (take_keystroke(&keystroke)) break;
        exit_if_quit(pc);
        wait_for_input(pc, seen, 1'000'000);  // the host's next key or the quit wakes it
    }
    pc.console_unread.store(0);
    const int character = keystroke & 0xFF;
    if (character == 0 || character == 0xE0) g_scan_code_next = keystroke >> 8;
    return character == 0xE0 ? 0 : character;
}

}  // namespace

void console_restore_terminal() { restore_now(); }

void console_hold(PcState& pc, bool of_others) {
    const int32_t unread = pc.console_unread.load();
    if (pc.console_in_window.load() == 0 || unread == 0) return;
    if (of_others && unread == static_cast<int32_t>(getpid())) return;
    publish_video(pc);  // the text waiting for its key is shown
    uint16_t keystroke = 0;
    for (;;) {
        uint32_t seen = input_seen(pc);
        if (pc.quit.load() != 0 || take_keystroke(&keystroke)) break;
        wait_for_input(pc, seen, 1'000'000);
    }
    pc.console_unread.store(0);
}

int pc_getch() {
    PcState& pc = pc_running();
    publish_video(pc);
    if (pc.console_in_window.load() != 0) return getch_from_keyboard(pc);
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
