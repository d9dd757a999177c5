// Running the magazine's real programs from the outside: in a temporary
// directory of their own, under the headless host, with a bound on the time,
// and telling a clean end from a crash, a sanitizer report or a hang.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

struct ProgramRun {
    int status = -1;       // exit status when the program exited
    int signal = 0;        // the signal that ended it, 0 when it exited
    bool timed_out = false;
    std::string out;       // standard output (UTF-8)
    std::string err;

    // No signal, no hang, no sanitizer report.
    bool ended_cleanly() const;
    // A line for test failures.
    std::string describe() const;
};

struct RunOptions {
    std::string script;                            // VEMI_SCRIPT's text; empty: none given
    std::string input;                             // standard input (without a terminal)
    std::vector<std::string> environment;          // extra NAME=value
    int timeout_ms = 30000;
    bool use_pty = false;                          // standard input and output on a terminal
    bool unprivileged = false;                     // started by root: run as nobody
    // Called about every 5 ms while the program runs, with its process id.
    std::function<void(pid_t)> while_running;
};

using test_support::ScratchDir;

// Runs `program` (a path) with its arguments (argv[0] first) in `dir`.
ProgramRun run_program(const std::string& dir, const std::string& program,
                       const std::vector<std::string>& argv, const RunOptions& options);

// Bytes of a file of the built magazine directory.
std::string magazine_file(const std::string& name);
std::string magazine_path(const std::string& name);
std::string issue_tool_path();
