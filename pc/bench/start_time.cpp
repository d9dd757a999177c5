// How long a program takes to start: from fork and exec to its first call
// into the PC, and out. The program attaches to a PC of this harness whose
// run was quit beforehand, so its first PC call (pc_boot) ends it at once
// with status 0; what remains of the time is loading the executable and its
// shared libraries, static initialisation and exit. /bin/true beside it for
// the floor of fork + exec + exit on this machine. The shared libraries the
// program loads are counted as the dynamic loader lists them (what ldd does).
//   vemi_start_time_bench PROGRAM [RUNS]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "pc/host.h"
#include "pc/testing.h"

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from fork to the child's end; negative when it failed.
double run_once(const char* program)
{
    const Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        char* const args[] = {const_cast<char*>(program), nullptr};
        execv(program, args);
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The loader's list of the program's shared objects, the loader and the
// kernel's vDSO included (as ldd counts them); -1 when it cannot be run.
int shared_libraries(const char* program)
{
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        setenv("LD_TRACE_LOADED_OBJECTS", "1", 1);
        char* const args[] = {const_cast<char*>(program), nullptr};
        execv(program, args);
        _exit(127);
    }
    close(out[1]);
    int lines = 0;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        lines += static_cast<int>(std::count(buffer, buffer + n, '\n'));
    close(out[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return lines;
}

bool measure(const char* label, const char* program, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        double ms = run_once(program);
        if (ms < 0) {
            std::fprintf(stderr, "vemi_start_time_bench: %s did not end with status 0\n", program);
            return false;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "%-28s exec to first PC call and out, %d runs: median %.2f ms, 95th %.2f ms, min %.2f ms; %d shared "
        "libraries\n",
        label, runs, times[times.size() / 2], times[times.size() * 95 / 100], times.front(), shared_libraries(program));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vemi_start_time_bench PROGRAM [RUNS]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 200;
    PcState* pc = pc_create_for_test();  // VEMI_PC_FD names it to the children
    host_quit(pc, 0);
    setenv("VEMI_HOST", "headless", 1);
    bool ok = measure("/bin/true", "/bin/true", runs) && measure(argv[1], argv[1], runs);
    return ok ? 0 : 1;
}
