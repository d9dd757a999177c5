// Running a program as a child of the test, by fork and exec with an
// argument list (no shell): through pipes, collecting its output and status,
// or on a pseudo-terminal so that its console is a real terminal the test
// talks to during the run. Every wait has a deadline; a child that outlives
// it is killed with its process group. The magazine's programs, the tools
// (vemi-issue, cmake, xdotool, a browser) and helper scripts all start this
// way; a program under the headless host with a script goes through
// run_program (program_run.h).
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace test_support {

struct ChildSetup {
    std::string program;                   // a path, or a name looked up on PATH
    std::string argv0;                     // empty: `program`
    std::vector<std::string> arguments;    // after argv[0]
    std::string directory;                 // the child's working directory; empty: the test's
    std::vector<std::string> environment;  // "NAME=value" added to the test's own; "NAME" alone removes it
    bool as_nobody = false;                // drop root to user and group 65534
    // On a terminal: a job of a session leader that stands for the shell, so
    // that Ctrl-Z can stop it (the kernel does not stop an orphaned group).
    bool as_job = false;
    // Only `environment`, nothing of the test's own.
    bool clean_environment = false;
};

struct PipedRun {
    int status = -1;     // exit status, or -1 when it did not end normally
    int signal = 0;      // the signal that ended it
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
    int slave = -1;          // kept open by the test, to look at the terminal's settings
    termios at_start{};      // the terminal's settings before the child ran
    std::string seen;        // everything read so far, carriage returns dropped
    int wait_status = 0;     // after wait_for_end: the raw status of waitpid
    bool timed_out = false;  // after wait_for_end: killed at the deadline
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

// A child that runs on its own while the test looks at it (a window, a
// server): standard input from /dev/null, standard output and error appended
// to files (they may be one), in a process group of its own, or with
// `new_session` a session of its own without a controlling terminal, as a
// desktop starts a program. Relative paths are taken in `directory`.
pid_t start_in_background(const ChildSetup& setup, const std::string& out_path, const std::string& err_path,
                          bool new_session = false);
// start_in_background, then the wait for the child's end, at most `limit`
// (then its process group is killed): its exit status, -1 when it did not
// end by itself. What the child left running keeps the files.
int run_to_end(const ChildSetup& setup, const std::string& out_path, const std::string& err_path,
               std::chrono::milliseconds limit);
// Reaps the child once it has ended: true with its raw wait status in
// *status, false while it runs.
bool reap_if_ended(pid_t pid, int* status);
// Kills the child's process group and reaps the child.
void kill_group(pid_t pid);

// The processes whose parent is `pid` now.
std::vector<pid_t> children_of(pid_t pid);

// Polls `done` every 50 ms until it holds or `seconds` have passed; its last answer.
bool wait_for(const std::function<bool()>& done, int seconds);

// Whether a program is on the PATH (as an executable file).
bool have_program(const std::string& name);

}  // namespace test_support
