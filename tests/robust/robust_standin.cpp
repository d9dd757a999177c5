// A stand-in for a program of the magazine that fails: it attaches to the
// run's PC like the real one, notes that it was started, switches the video
// mode, and then does what the file `standin_mode` in the current directory
// says:
//   crash  with interrupts disabled, dies of SIGSEGV
//   hang   waits until the run is quit
//   exit   ends with status 0 at once
// Each call also notes the resident memory and the open files of the
// program that started it, taken while that program waits for this one.
#include <sys/syscall.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pc/pc.h"

namespace {

std::string parent_proc(const char* entry)
{
    return "/proc/" + std::to_string(getppid()) + "/" + entry;
}

// The parent learns that this program started when its exec report pipe
// reads end of file; until it has read that and closed the pipe, the pipe is
// one more open file. The count is taken once one of the parent's threads
// sits in waitpid: its kernel wait channel says so, or its system call.
enum class ParentState { waiting, busy, hidden };

ParentState parent_state()
{
    ParentState state = ParentState::hidden;
    std::error_code error;
    for (std::filesystem::directory_iterator it(parent_proc("task"), error), end; !error && it != end;
         it.increment(error)) {
        std::string channel, call;
        std::ifstream(it->path() / "wchan") >> channel;
        std::ifstream(it->path() / "syscall") >> call;  // a number, or "running"
        if (channel == "do_wait" || call == std::to_string(SYS_wait4) || call == std::to_string(SYS_waitid)) {
            return ParentState::waiting;
        }
        // A kernel that hides both gives "0" and no system call.
        if (!call.empty() || (!channel.empty() && channel != "0")) state = ParentState::busy;
    }
    return state;
}

void wait_until_parent_waits()
{
    // Bounded all the same: the count is then taken as it stands.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (parent_state() == ParentState::busy && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

long parent_rss_kb()
{
    std::ifstream status(parent_proc("status"));
    for (std::string key; status >> key;) {
        if (key == "VmRSS:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return -1;
}

long parent_open_files()
{
    std::error_code error;
    long count = 0;
    for (std::filesystem::directory_iterator it(parent_proc("fd"), error), end; !error && it != end;
         it.increment(error)) {
        ++count;
    }
    return error ? -1 : count;
}

}  // namespace

int main(int argc, char** argv)
{
    pc_boot();
    std::string mode;
    std::ifstream("standin_mode") >> mode;
    {
        wait_until_parent_waits();
        std::ofstream calls("standin_calls", std::ios::app);
        calls << mode << " pid=" << getpid() << " rss_kb=" << parent_rss_kb() << " fds=" << parent_open_files()
              << " argc=" << argc << (argc > 1 ? std::string(" ") + argv[1] : "") << "\n";
    }
    if (mode == "exit") return 0;

    Regs r;
    r.ax = 0x13;
    pc_int10(r);
    if (mode == "crash") {
        // The keyboard interrupt is held off, as while a program empties the
        // BIOS buffer: the run must get over a program that dies right here.
        pc_cli();
        std::signal(SIGSEGV, SIG_DFL);  // no sanitizer's report: the plain death
        std::raise(SIGSEGV);
    }
    for (;;) pc_delay_ms(20);
}
