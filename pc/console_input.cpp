// DOS console input without echo (interrupt 21h function 07h): one byte from
// standard input. A terminal is put into raw mode for it (no echo, no line
// editing, but Ctrl-C still interrupts) and given back as it was on every
// way out: at exit, on every signal that ends the program by default (restore,
// then die of the signal as before), and before a child program starts.
// Ctrl-Z gives the terminal back while the program is stopped and takes it
// again after `fg`. A key that a terminal sends as an escape sequence (cursor
// and function keys, the Linux console's F1-F5, Alt with a key or before a
// sequence) is one key, read whole: it reads as
// Escape (1Bh), which no question takes as an answer, and leaves no tail for
// the next program. From a pipe or file the bytes come as they are; once the
// input has ended, every call returns -1.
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

void restore_now()
{
    if (g_raw != 0) {
        tcsetattr(STDIN_FILENO, TCSADRAIN, &g_saved);
        g_raw = 0;
    }
}

void on_signal(int sig)
{
    restore_now();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

termios g_raw_settings{};

// Ctrl-Z: the terminal as it was while stopped; raw again once continued.
// Only async-signal-safe calls.
void on_stop(int)
{
    const int saved_errno = errno;
    const bool was_raw = g_raw != 0;
    restore_now();
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    struct sigaction mine {};
    sigaction(SIGTSTP, &dfl, &mine);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigaction(SIGTSTP, &mine, nullptr);
    if (was_raw && tcsetattr(STDIN_FILENO, TCSANOW, &g_raw_settings) == 0) g_raw = 1;
    errno = saved_errno;
}

void install(int sig, void (*handler)(int))
{
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_DFL) return;  // the program handles it itself
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void install_handlers()
{
    if (g_handlers_installed) return;
    g_handlers_installed = true;
    std::atexit(restore_now);
    // Crashes included: an aborted or crashed program still gives the
    // terminal back (a sanitizer's own handler, where present, stays).
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGXFSZ, SIGVTALRM,
                    SIGPROF, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        install(sig, on_signal);
    install(SIGTSTP, on_stop);
}

void enter_raw_mode()
{
    if (g_raw != 0 || !isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    install_handlers();
    termios raw = g_saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON));
    raw.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw_settings = raw;
    // TCSANOW keeps what was typed ahead, as the DOS keyboard buffer did.
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) g_raw = 1;
}

// The next byte of a sequence the terminal is sending: its bytes come in
// one burst, so a byte that takes longer belongs to the next key.
int sequence_byte()
{
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) return -1;
    unsigned char byte = 0;
    return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

// The rest of a CSI sequence after ESC [: parameter bytes 30h-3Fh,
// intermediate bytes 20h-2Fh, then one final byte 40h-7Eh. The Linux
// console's F1-F5 (ESC [ [ A to E) put a '[' first and a letter after it.
void skip_csi_rest()
{
    int b = sequence_byte();
    if (b == '[') {
        sequence_byte();
        return;
    }
    for (int i = 0; i < 32 && b >= 0x20 && b <= 0x3F; ++i) b = sequence_byte();
}

// The rest of what a terminal sends for one key after its first ESC: a CSI
// sequence (ESC [ ...), an SS3 one (ESC O, parameters, one final byte), or
// the key sent with Alt, which may itself be a sequence (ESC ESC [5~ for
// Alt+Page Up in the rxvt family) or a character of several UTF-8 bytes.
void skip_sequence_rest(bool after_alt = false)
{
    const int second = sequence_byte();
    if (second == '[') {
        skip_csi_rest();
    } else if (second == 'O') {
        int b = sequence_byte();
        for (int i = 0; i < 32 && b >= 0x30 && b <= 0x3F; ++i) b = sequence_byte();
    } else if (second == 0x1B && !after_alt) {
        skip_sequence_rest(true);
    } else if (second >= 0xC0 && second <= 0xF7) {
        const int more = second >= 0xF0 ? 3 : second >= 0xE0 ? 2 : 1;
        for (int i = 0; i < more; ++i) sequence_byte();
    }
}

// The next keystroke of the BIOS ring, taken; false when there is none.
bool take_keystroke(uint16_t* keystroke)
{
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

int getch_from_keyboard(PcState& pc)
{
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

void console_restore_terminal()
{
    restore_now();
}

void console_hold(PcState& pc)
{
    if (pc.console_in_window.load() == 0 || pc.console_unread.load() == 0) return;
    pc.console_held.store(1);
    publish_video(pc);  // the text waiting for its key is shown, and the hint
    wake_host(pc);
    uint16_t keystroke = 0;
    for (;;) {
        uint32_t seen = input_seen(pc);
        if (pc.quit.load() != 0 || take_keystroke(&keystroke)) break;
        wait_for_input(pc, seen, 1'000'000);
    }
    pc.console_unread.store(0);
    pc.console_held.store(0);
}

int pc_getch()
{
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
        if (n == 1) {
            if (byte == 0x1B) skip_sequence_rest();
            return byte;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        g_input_ended = true;
        return -1;
    }
}
