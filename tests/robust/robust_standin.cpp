// A stand-in for a program of the magazine that fails: it attaches to the
// run's PC like the real one, notes that it was started, switches the video
// mode, and then does what the file `standin_mode` in the current directory
// says:
//   crash  with interrupts disabled, dies of SIGSEGV
//   hang   waits until the run is quit
//   exit   ends with status 0 at once
// Each call also notes the resident memory and the open files of the
// program that started it, taken while that program waits for this one.
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "pc/pc.h"

namespace {

long parent_rss_kb()
{
    std::ifstream status("/proc/" + std::to_string(getppid()) + "/status");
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
    for (std::filesystem::directory_iterator it("/proc/" + std::to_string(getppid()) + "/fd", error), end;
         !error && it != end; it.increment(error)) {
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
