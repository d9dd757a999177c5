// Starting a program of the magazine from a test: as a process of its own in
// a directory of the test's, under the headless host with an input script,
// with a bound on the time, telling a clean end from a crash, a sanitizer
// report or a hang. Every test folder starts programs this way.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ProgramRun {
    int status = -1;  // exit status when the program exited
    int signal = 0;   // the signal that ended it, 0 when it exited
    bool timed_out = false;
    std::string out;  // standard output (UTF-8)
    std::string err;

    // No signal, no hang, no sanitizer report.
    bool ended_cleanly() const;
    // A line for test failures.
    std::string describe() const;
};

struct RunOptions {
    std::string script;                    // VEMI_SCRIPT's text; empty: none given
    std::string input;                     // standard input (without a terminal)
    std::vector<std::string> environment;  // extra NAME=value
    int timeout_ms = 30000;
    bool use_pty = false;       // standard input and output on a terminal
    bool unprivileged = false;  // started by root: run as nobody
    // Called about every 5 ms while the program runs, with its process id.
    std::function<void(pid_t)> while_running;
};

// Runs `program` (a path) with its arguments (argv[0] first) in `dir`.
ProgramRun run_program(const std::string& dir, const std::string& program, const std::vector<std::string>& argv,
                       const RunOptions& options);

}  // namespace test_support
