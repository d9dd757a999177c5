// Running a program of the magazine as a child in a test directory: through
// pipes, or on a pseudo-terminal so that its console is a real terminal.
// Every wait has a deadline; a child that outlives it is killed.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

struct ChildSetup {
    std::string program;                   // absolute path
    std::vector<std::string> arguments;    // after argv[0]
    std::string directory;                 // the child's working directory
    std::vector<std::string> environment;  // "NAME=value", added to the test's own
    bool as_nobody = false;                // drop root to user and group 65534
    // On a terminal: a job of a session leader that stands for the shell, so
    // that Ctrl-Z can stop it (the kernel does not stop an orphaned group).
    bool as_job = false;
};

struct PipedRun {
    int status = -1;     // exit status, or -1 when it did not end normally
    std::string output;  // standard output
    std::string errors;  // standard error
    bool timed_out = false;
};

// Feeds `input` to standard input, closes it, and collects the output until
// the child ends (at most `limit`).
PipedRun run_piped(const ChildSetup& setup, const std::string& input,
                   std::chrono::milliseconds limit = std::chrono::seconds(15));

// A child on a pseudo-terminal: its standard input, output and error are
// the terminal, which is its controlling terminal.
struct PtyChild {
    pid_t pid = -1;  // the program, or with as_job the session leader above it
    int master = -1;
    int slave = -1;    // kept open by the test, to look at the terminal's settings
    std::string seen;  // everything read so far, carriage returns dropped
};

PtyChild start_on_pty(const ChildSetup& setup);
// Reads until `text` has appeared in `seen` after position `from`; false at the deadline.
bool wait_for_text(PtyChild& child, const std::string& text, std::size_t from = 0,
                   std::chrono::milliseconds limit = std::chrono::seconds(10));
// Reads whatever comes within `quiet`; returns it.
std::string read_for(PtyChild& child, std::chrono::milliseconds quiet);
void send_keys(PtyChild& child, const std::string& keys);
// Waits for the end (killing it at the deadline); the exit status or -1.
int wait_for_end(PtyChild& child, std::chrono::milliseconds limit = std::chrono::seconds(15));
void close_pty(PtyChild& child);

using TempDir = test_support::ScratchDir;
using test_support::read_file;
using test_support::write_file;
