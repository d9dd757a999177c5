/*
 * Runs programs as children of a test by fork and exec: over pipes, on a pseudo-terminal, or in
 * the background with output to files. The argument pointers are built before the fork; in the
 * child, become applies the directory, the environment and the user and then execs. Children get a
 * process group or session of their own, so that a kill of the negative pid reaches their
 * descendants in that group too. The terminal functions share one PtyChild, whose seen grows with
 * each read and whose pid turns -1 once the child is reaped.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace test_support {

namespace {

using Clock = std::chrono::steady_clock;

// In the child after fork: only what is safe there, then exec.
[[noreturn]] void become(const ChildSetup& setup, const std::vector<char*>& argv)
{
    // 120, 121 and 122 tell a failed directory, change of user and exec apart; the test sees them
    // as ordinary exit statuses. The directory is entered with the test's own rights, before they
    // are dropped.
    if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) _exit(120);
    // Has to come before the entries are applied, or it would wipe them too.
    if (setup.clean_environment) clearenv();
    for (const std::string& entry : setup.environment) {
        if (entry.find('=') == std::string::npos) {
            unsetenv(entry.c_str());
        } else {
            // putenv keeps the pointer and makes no copy, so the loop must run over references: a
            // copied entry would be gone by the exec.
            putenv(const_cast<char*>(entry.c_str()));
        }
    }
    // Group before user: once the process is no longer root it may not change its group.
    if (setup.as_nobody && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(121);
    // A name without a slash is looked up on the PATH the child now has.
    execvp(setup.program.c_str(), argv.data());
    _exit(122);
}

std::vector<char*> argv_of(const ChildSetup& setup)
{
    // The pointers lead into setup's strings, so setup must outlive the vector and stay unchanged;
    // exec needs the null pointer at the end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(setup.argv0.empty() ? setup.program.c_str() : setup.argv0.c_str()));
    for (const std::string& a : setup.arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

int remaining_ms(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, since poll takes a negative timeout as no limit. Less than a whole
    // millisecond left counts as 0.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `pid` until the deadline, then kills its whole process group.
int reap(pid_t pid, Clock::time_point deadline, bool& timed_out)
{
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        // There is no such child to wait for; the -1 then comes without timed_out.
        if (done < 0) return -1;
        if (Clock::now() >= deadline) {
            timed_out = true;
            // The negative pid names a group, so the child must lead its own. The waitpid after it
            // keeps the killed child from staying a zombie.
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(5000);
    }
    return status;
}

}  // namespace

PipedRun run_piped(const ChildSetup& setup, const std::string& input, std::chrono::milliseconds limit)
{
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
    const std::vector<char*> argv = argv_of(setup);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Set here and again in the parent, so that the group exists whichever of the two runs
        // first.
        setpgid(0, 0);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The originals have to go after dup2: with in[1] still open the child would hold its own
        // input open and never read its end.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        become(setup, argv);
    }
    setpgid(pid, pid);
    // The parent gives up the child's ends; while it held out[1] or err[1], the reads below would
    // never see the end of the stream.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Otherwise writing to a child that has already ended would kill the test; now write fails
    // instead. The setting outlasts this call.
    signal(SIGPIPE, SIG_IGN);
    if (!input.empty() && write(in[1], input.data(), input.size()) < 0) {
        // The child may have ended without reading; its status tells.
    }
    close(in[1]);

    PipedRun run;
    const auto deadline = Clock::now() + limit;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&run.output, &run.errors};
    int open_count = 2;
    while (open_count > 0 && remaining_ms(deadline) > 0) {
        if (poll(fds, 2, remaining_ms(deadline)) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            // poll skips negative descriptors, which is how a finished stream drops out. revents
            // may also hold a hang-up that was not asked for; the read then returns 0 and closes
            // the stream.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    // The same deadline as for the reading, so `limit` covers both together.
    const int raw = reap(pid, deadline, run.timed_out);
    if (!run.timed_out && raw != -1) {
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        run.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    }
    // Reading stopped before both streams ended, as when a process left behind by the child still
    // holds them. status may be filled in all the same, if the child itself had ended.
    if (open_count > 0) run.timed_out = true;
    return run;
}

PtyChild start_on_pty(const ChildSetup& setup)
{
    PtyChild child;
    if (openpty(&child.master, &child.slave, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    tcgetattr(child.slave, &child.at_start);
    const std::vector<char*> argv = argv_of(setup);
    child.pid = fork();
    if (child.pid < 0) throw std::runtime_error("fork failed");
    if (child.pid == 0) {
        setsid();  // also a process group of its own
        // Only a session leader without a controlling terminal can take one, hence setsid first.
        ioctl(child.slave, TIOCSCTTY, 0);
        dup2(child.slave, 0);
        dup2(child.slave, 1);
        dup2(child.slave, 2);
        close(child.master);
        close(child.slave);
        if (setup.as_job) {
            // The shell's part: the job in a group of its own in the
            // foreground, waited for; its end is this process's end.
            const pid_t job = fork();
            if (job == 0) {
                // The job then waits until its group is in the foreground: a program reading the
                // terminal from the background would be stopped by SIGTTIN.
                setpgid(0, 0);
                while (tcgetpgrp(0) != getpid()) usleep(1000);
                become(setup, argv);
            }
            setpgid(job, job);
            // Changing the foreground group from a background one raises SIGTTOU, which stops a
            // process by default. It is ignored only after the fork, so the job does not inherit
            // that.
            signal(SIGTTOU, SIG_IGN);
            tcsetpgrp(0, job);
            int status = 0;
            // Without WUNTRACED a job that is merely stopped does not end this wait.
            while (waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            // Passes the job's signal on by dying of it: a job ended by SIGTERM leaves SIGTERM in
            // the test's wait_status too, not an exit code.
            if (WIFSIGNALED(status)) {
                signal(WTERMSIG(status), SIG_DFL);
                raise(WTERMSIG(status));
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
        }
        become(setup, argv);
    }
    return child;
}

static void read_once(PtyChild& child, int timeout_ms)
{
    // One poll and at most one read of 4096 bytes; on a timeout or a failed read, seen stays as it
    // was.
    pollfd fd{child.master, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return;
    char buffer[4096];
    const ssize_t got = read(child.master, buffer, sizeof buffer);
    for (ssize_t i = 0; i < got; ++i)
        if (buffer[i] != '\r') child.seen.push_back(buffer[i]);
}

bool wait_for_text(PtyChild& child, const std::string& text, std::size_t from, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    // Looks before reading, so text that has already come counts at once. Searching all of seen
    // from `from` also finds text split between two reads.
    while (child.seen.find(text, from) == std::string::npos) {
        if (remaining_ms(deadline) == 0) return false;
        read_once(child, remaining_ms(deadline));
    }
    return true;
}

std::string read_for(PtyChild& child, std::chrono::milliseconds quiet)
{
    const std::size_t before = child.seen.size();
    // The deadline is fixed: new output does not extend it, and silence does not end the wait
    // early.
    const auto deadline = Clock::now() + quiet;
    while (remaining_ms(deadline) > 0) read_once(child, remaining_ms(deadline));
    return child.seen.substr(before);
}

void send_keys(PtyChild& child, const std::string& keys)
{
    if (write(child.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("write to the terminal failed");
}

int wait_for_end(PtyChild& child, std::chrono::milliseconds limit)
{
    const auto deadline = Clock::now() + limit;
    int status = -1;
    for (;;) {
        read_once(child, 5);  // keep the terminal drained
        int raw = 0;
        const pid_t done = waitpid(child.pid, &raw, WNOHANG);
        if (done == child.pid) {
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            // Keeps the signal, which the returned -1 does not tell.
            child.wait_status = raw;
            break;
        }
        if (done < 0 || Clock::now() >= deadline) {
            kill(-child.pid, SIGKILL);
            waitpid(child.pid, &raw, 0);
            child.wait_status = raw;
            child.timed_out = true;
            break;
        }
    }
    // Tells close_pty that nothing is left to wait for, and keeps a reaped pid from being
    // signalled; the read after it fetches output still in the terminal.
    child.pid = -1;
    read_for(child, std::chrono::milliseconds(20));
    return status;
}

void close_pty(PtyChild& child)
{
    // A limit of 0 gives a running child one last look and then kills its group.
    if (child.pid > 0) wait_for_end(child, std::chrono::milliseconds(0));
    if (child.master >= 0) close(child.master);
    if (child.slave >= 0) close(child.slave);
    child.master = child.slave = -1;
}

pid_t start_in_background(const ChildSetup& setup, const std::string& out_path, const std::string& err_path,
                          bool new_session)
{
    const std::vector<char*> argv = argv_of(setup);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (new_session) {
            setsid();
        } else {
            setpgid(0, 0);
        }
        // Entered before the files are opened, so that their relative paths start there.
        if (!setup.directory.empty() && chdir(setup.directory.c_str()) != 0) _exit(120);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        // One path means one shared descriptor for both streams.
        const int err = err_path == out_path ? out : open(err_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // The directory is already entered; become would take a relative one a second time, "work"
        // ending up as work/work.
        ChildSetup here = setup;
        here.directory.clear();
        become(here, argv);
    }
    // With a new session the child's setsid makes the group as well.
    if (!new_session) setpgid(pid, pid);
    return pid;
}

int run_to_end(const ChildSetup& setup, const std::string& out_path, const std::string& err_path,
               std::chrono::milliseconds limit)
{
    const pid_t pid = start_in_background(setup, out_path, err_path);
    bool timed_out = false;
    const int raw = reap(pid, Clock::now() + limit, timed_out);
    if (timed_out || raw == -1 || !WIFEXITED(raw)) return -1;
    return WEXITSTATUS(raw);
}

bool reap_if_ended(pid_t pid, int* status)
{
    int raw = 0;
    // 0 while the child runs and -1 when there is no such child both give false. After true the
    // pid is free for reuse and must not be signalled.
    if (waitpid(pid, &raw, WNOHANG) != pid) return false;
    if (status != nullptr) *status = raw;
    return true;
}

void kill_group(pid_t pid)
{
    // For pid 0 the kill would hit the test's own group.
    if (pid <= 0) return;
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

std::vector<pid_t> children_of(pid_t pid)
{
    std::vector<pid_t> children;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process may end between the listing and this read; it is skipped.
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid ...: the name may hold blanks and parentheses.
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        pid_t parent = 0;
        // For "812 (a (b) c) S 700" the text behind the last parenthesis is " S 700", so the
        // parent is 700 and 812 is added if pid is 700.
        if (rest >> state >> parent && parent == pid) children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

bool wait_for(const std::function<bool()>& done, int seconds)
{
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        usleep(50000);
    }
    // Asked once more after the deadline, so `seconds` of 0 still asks once.
    return done();
}

bool have_program(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // The <= lets a trailing colon count: "/bin:" gives /bin and then an empty entry, which stands
    // for the current directory.
    for (std::size_t at = 0; at <= dirs.size();) {
        std::size_t end = dirs.find(':', at);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > at ? dirs.substr(at, end - at) : ".";
        const std::string file = dir + "/" + name;
        // X_OK also holds for a directory that may be searched, hence the second test.
        if (access(file.c_str(), X_OK) == 0 && std::filesystem::is_regular_file(file)) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace test_support
