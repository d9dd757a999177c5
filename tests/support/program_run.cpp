/*
 * Runs one program in a given directory and returns its status, signal, output and errors. Data
 * goes through files named ._run_* there: script and input are written before the fork, the child
 * opens its streams after its chdir, and the parent reads the results back and removes the files.
 * On a pseudo-terminal, the terminal replaces the input and output files and is drained during the
 * run. The parent looks every few milliseconds until the child has ended or the deadline has
 * passed.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/scratch_dir.h"

namespace test_support {

bool ProgramRun::ended_cleanly() const
{
    // A sanitizer can report on stderr and still let the program go on, so its text is searched
    // for. The exit status does not count here: a program that returns 1 can still have ended
    // cleanly.
    const bool sanitizer = err.find("runtime error:") != std::string::npos
                           || err.find("AddressSanitizer") != std::string::npos
                           || err.find("LeakSanitizer") != std::string::npos;
    return !timed_out && signal == 0 && !sanitizer;
}

std::string ProgramRun::describe() const
{
    std::ostringstream s;
    s << "status " << status << ", signal " << signal << (timed_out ? ", TIMED OUT" : "") << "\n--- stdout ---\n"
      << out << "\n--- stderr ---\n"
      << err;
    return s.str();
}

ProgramRun run_program(const std::string& dir, const std::string& program, const std::vector<std::string>& argv,
                       const RunOptions& options)
{
    const std::string out_path = dir + "/._run_stdout";
    const std::string err_path = dir + "/._run_stderr";
    const std::string in_path = dir + "/._run_stdin";
    if (!options.script.empty()) test_support::write_file(dir + "/._run_script", options.script);
    test_support::write_file(in_path, options.input);

    int master = -1;
    pid_t pid;
    if (options.use_pty) {
        pid = forkpty(&master, nullptr, nullptr, nullptr);
    } else {
        pid = fork();
    }
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // forkpty has already made the child a session leader, which leads its own group and may
        // not change it.
        if (!options.use_pty) setpgid(0, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("VEMI_HOST", "headless", 1);
        if (!options.script.empty()) {
            // Relative to the directory just entered. Without a script the variable is removed, so
            // that one set for the test itself does not reach the program.
            setenv("VEMI_SCRIPT", "._run_script", 1);
        } else {
            unsetenv("VEMI_SCRIPT");
        }
        // Applied last, so an entry may replace the settings above; putenv keeps the pointer,
        // hence the copy.
        for (const std::string& assignment : options.environment) putenv(strdup(assignment.c_str()));
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        if (!options.use_pty) {
            const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int in = open(in_path.c_str(), O_RDONLY);
            dup2(in, 0);
            dup2(out, 1);
        }
        // Only after the files are open, as the new user may have no right to them. The groups go
        // first, because after setuid they could no longer be changed.
        if (options.unprivileged && geteuid() == 0
            && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(125);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(program.c_str(), args.data());
        // 125, 126 and 127 tell a failed change of user, chdir and exec apart in status.
        _exit(127);
    }
    if (!options.use_pty) setpgid(pid, pid);

    ProgramRun result;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
    for (;;) {
        if (master >= 0) {
            // Keep the terminal drained so that the program never blocks on it.
            char buffer[4096];
            // Without O_NONBLOCK the read would wait for output and the deadline would go
            // unchecked. The flag stays set, so the last drain after the loop ends too.
            const int flags = fcntl(master, F_GETFL);
            fcntl(master, F_SETFL, flags | O_NONBLOCK);
            ssize_t got;
            while ((got = read(master, buffer, sizeof buffer)) > 0)
                result.out.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        struct rusage usage {};
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            if (WIFEXITED(status)) {
                result.status = WEXITSTATUS(status);
            } else if (WIFSIGNALED(status)) {
                result.signal = WTERMSIG(status);
            }
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            // Reaches the child even if it has no group of its own yet.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            break;
        }
        // Runs in the test's own process between two looks, so a slow callback also delays the
        // check of the deadline.
        if (options.while_running) options.while_running(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // What the program's children and the host still hold goes with it.
    kill(-pid, SIGKILL);
    // Fetches what was written between the last drain and the end.
    if (master >= 0) {
        char buffer[4096];
        ssize_t got;
        while ((got = read(master, buffer, sizeof buffer)) > 0)
            result.out.append(buffer, static_cast<std::size_t>(got));
        close(master);
    } else {
        result.out = test_support::read_file(out_path);
    }
    result.err = test_support::read_file(err_path);
    std::remove(out_path.c_str());
    std::remove(err_path.c_str());
    std::remove((dir + "/._run_script").c_str());
    std::remove(in_path.c_str());
    return result;
}

}  // namespace test_support
