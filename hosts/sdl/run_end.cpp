/*
 * Waits for the programs of a run to end and signals those that stay. Snapshots of /proc give the
 * processes below the creator, and their ids gather in a list that only grows, so that a program
 * stays watched after its parent has gone and the descent no longer reaches it. From then on each
 * id is tested by itself, and the creator is handled apart from the list and last.
 */
#include "hosts/sdl/run_end.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct ProcessInfo {
    pid_t pid;
    pid_t parent;
    char state;
};

// /proc/<pid>/stat: "pid (comm) state ppid ..."; comm may hold spaces and
// parentheses, so the fields are read after its last ')'.
bool read_process(pid_t pid, ProcessInfo& info)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::FILE* file = std::fopen(path, "r");
    // A process may end between the listing and this read; it then counts as gone.
    if (file == nullptr) return false;
    char line[1024];
    bool ok = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    if (!ok) return false;
    const char* close = std::strrchr(line, ')');
    if (close == nullptr) return false;
    char state = 0;
    int parent = 0;
    if (std::sscanf(close + 1, " %c %d", &state, &parent) != 2) return false;
    info = ProcessInfo{pid, static_cast<pid_t>(parent), state};
    return true;
}

std::vector<ProcessInfo> all_processes()
{
    std::vector<ProcessInfo> list;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return list;
    while (dirent* entry = readdir(dir)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        // Takes only names that are a positive number throughout, which leaves out entries such as
        // "self".
        if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
        ProcessInfo info{};
        if (read_process(static_cast<pid_t>(pid), info)) list.push_back(info);
    }
    closedir(dir);
    return list;
}

bool is_ended(char state)
{
    // A zombie keeps its entry until its parent reaps it, so waiting for the entry to vanish could
    // wait on the parent instead.
    return state == 'Z' || state == 'X' || state == 'x';
}

uint64_t elapsed_ms(Clock::time_point since)
{
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// Adds the run's programs found now to `known` (once each).
void collect(std::vector<pid_t>& known, pid_t creator)
{
    // Leaves out the host itself and whatever it has started.
    for (pid_t pid : processes_below(creator, getpid()))
        if (std::find(known.begin(), known.end(), pid) == known.end()) known.push_back(pid);
}

bool all_gone(const std::vector<pid_t>& pids)
{
    // True for an empty list too, so a run without programs waits for the creator alone.
    return std::none_of(pids.begin(), pids.end(), process_alive);
}

void sleep_ms(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace

std::vector<pid_t> processes_below(pid_t ancestor, pid_t except)
{
    // One snapshot serves all rounds, so the parent links are not read anew halfway through the
    // search.
    std::vector<ProcessInfo> all = all_processes();
    std::vector<pid_t> found;
    std::vector<pid_t> parents{ancestor};
    // Breadth first; each round takes the children of the last round's.
    while (!parents.empty()) {
        std::vector<pid_t> next;
        for (const ProcessInfo& p : all) {
            // The excepted process does not enter the next round either, which keeps its children
            // out.
            if (p.pid == except || p.pid == ancestor) continue;
            if (std::find(parents.begin(), parents.end(), p.parent) == parents.end()) continue;
            if (std::find(found.begin(), found.end(), p.pid) != found.end()) continue;
            next.push_back(p.pid);
            // An ended process is not reported, but the search still goes on below it.
            if (!is_ended(p.state)) found.push_back(p.pid);
        }
        parents = next;
    }
    return found;
}

bool process_alive(pid_t pid)
{
    ProcessInfo info{};
    return read_process(pid, info) && !is_ended(info.state);
}

// With the default timing this takes about 3 seconds at worst before the creator is signalled:
// 1500 ms of grace, 500 ms after each of the two signals, and 500 ms for the creator.
int end_run_programs(PcState* pc, pid_t creator, const RunEndTiming& timing)
{
    std::vector<pid_t> programs;
    collect(programs, creator);
    auto creator_done = [&] { return pc->run_ended.load() != 0 || !process_alive(creator); };

    const Clock::time_point start = Clock::now();
    while (elapsed_ms(start) < timing.grace_ms) {
        // Repeated every round to catch programs started meanwhile, while their parents still link
        // them to the creator.
        collect(programs, creator);
        if (creator_done() && all_gone(programs)) return 0;
        sleep_ms(5);
    }

    // The programs below first, so that the creator can still reap them and
    // reach its own end.
    int signalled = 0;
    for (int sig : {SIGTERM, SIGKILL}) {
        collect(programs, creator);
        // Tested again just before the signal, so ended programs are passed over. A program that
        // outlives SIGTERM gets SIGKILL as well and then counts twice.
        for (pid_t pid : programs)
            if (process_alive(pid) && kill(pid, sig) == 0) ++signalled;
        const Clock::time_point sent = Clock::now();
        while (!all_gone(programs) && elapsed_ms(sent) < timing.term_ms) sleep_ms(5);
        if (all_gone(programs)) break;
    }
    // The creator gets a wait of its own, counted from here, since it may only be able to finish
    // now that the others are gone.
    const Clock::time_point reaped = Clock::now();
    while (!creator_done() && elapsed_ms(reaped) < timing.term_ms) sleep_ms(5);
    if (!creator_done()) {
        // The creator takes the host with it (its death signal).
        kill(creator, SIGTERM);
        ++signalled;
    }
    return signalled;
}
