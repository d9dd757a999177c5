// Running the print program for one job: fork and exec, no shell; the job
// through a memfd (the print program may die before it has read it, which
// a pipe would answer with SIGPIPE here), the answer through a pipe.
#include "print/print_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "pc/internal.h"

namespace {

constexpr const char* PRINT_PROGRAM = "vemi-print";
constexpr int LOW_FD = 10;  // above the descriptors the child sets up

std::string system_error(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

bool write_all(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// In the forked child: only what is safe between fork and exec.
[[noreturn]] void exec_print_program(const char* path, char* const* argv, int job, int answer, int document)
{
    // Should the one that waits for it die, the print program goes too.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The copies made by dup2 stay open across exec, while the close-on-exec originals go. Status
    // 127 is what ending_of reads as a program that could not be started.
    if (dup2(job, 0) < 0 || dup2(answer, 1) < 0 || (document >= 0 && dup2(document, 3) < 0)) _exit(127);
    execv(path, argv);
    _exit(127);
}

// Why a print program that gave no answer ended.
std::string ending_of(int status)
{
    if (WIFSIGNALED(status)) return std::string("crashed (") + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "could not be started";
    if (WIFEXITED(status)) return "ended without an answer (status " + std::to_string(WEXITSTATUS(status)) + ")";
    return "ended without an answer";
}

}  // namespace

std::string print_answer_line(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty()) line += '\t';
        // Separators inside a field become blanks, so the line parts again into the same number of
        // fields: "failed" and "a<tab>b" give "failed<tab>a b".
        for (char c : field) line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
    }
    return line + "\n";
}

std::vector<std::string> print_answer_fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    const std::size_t end = line.find('\n');
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        // Text after the first LF is ignored, and without an LF the last field runs to the end. An
        // empty line gives one empty field, so callers may read the first field unchecked.
        if (tab == std::string::npos || tab >= end) {
            fields.push_back(line.substr(start, end - start));
            return fields;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

PrintAnswer run_print_program(const std::vector<std::string>& args, const std::string& bytes, int document_fd,
                              unsigned limit_s)
{
    PrintAnswer result;
    std::string looked_for;
    const std::string path = program_beside(PRINT_PROGRAM, &looked_for);
    if (path.empty()) {
        result.failure = "the print program " + looked_for + " is missing";
        return result;
    }
    const std::string named = "the print program " + path + " ";

    int job = memfd_create("vemi-print-job", MFD_CLOEXEC);
    // The child shares this file offset, so without the rewind it would start reading at the job's
    // end.
    if (job < 0 || !write_all(job, bytes) || lseek(job, 0, SEEK_SET) != 0) {
        // Taken before the close, which could overwrite errno.
        result.failure = system_error("the job could not be handed on");
        if (job >= 0) close(job);
        return result;
    }
    int answer[2];
    if (pipe2(answer, O_CLOEXEC) != 0) {
        result.failure = system_error("the job could not be handed on");
        close(job);
        return result;
    }
    // Out of the way of 0, 1 and 3, which the child's dup2 calls overwrite.
    int low[3] = {fcntl(job, F_DUPFD_CLOEXEC, LOW_FD), fcntl(answer[1], F_DUPFD_CLOEXEC, LOW_FD),
                  document_fd >= 0 ? fcntl(document_fd, F_DUPFD_CLOEXEC, LOW_FD) : -1};
    close(job);
    close(answer[1]);
    // Built before the fork, because the child of a threaded program may not safely allocate
    // memory. The pointers borrow from `args`, which outlives their use.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(PRINT_PROGRAM));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const bool set_up = low[0] >= 0 && low[1] >= 0 && (document_fd < 0 || low[2] >= 0);
    // A failed duplication skips the fork and takes the same way out as a failed one.
    const pid_t child = set_up ? fork() : -1;
    if (child == 0) exec_print_program(path.c_str(), argv.data(), low[0], low[1], low[2]);
    // Made even when the fork worked, because the closes below could change errno before it is
    // known to be needed.
    const std::string fork_failure = system_error((named + "could not be started").c_str());
    // The parent must drop its copy of the pipe's write end, or the read loop would never see the
    // end of the answer.
    for (int fd : low)
        if (fd >= 0) close(fd);
    if (child < 0) {
        close(answer[0]);
        result.failure = fork_failure;
        return result;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(limit_s);
    std::string said;
    bool out_of_time = false;
    for (;;) {
        int wait_ms = -1;
        if (limit_s != 0) {
            // Worked out anew on each round, so that interruptions and partial answers do not
            // extend the limit. Less than a millisecond left rounds down to 0 and counts as out of
            // time.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                out_of_time = true;
                break;
            }
            wait_ms = static_cast<int>(left);
        }
        pollfd p{answer[0], POLLIN, 0};
        const int ready = poll(&p, 1, wait_ms);
        if (ready < 0 && errno == EINTR) continue;
        // When the wait runs out, the top of the loop finds no time left and ends it.
        if (ready <= 0) continue;
        char buffer[512];
        const ssize_t n = read(answer[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of file comes once the last write end is closed, normally when the print program
        // exits.
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(answer[0]);
    // SIGKILL cannot be caught or ignored, so the wait below ends, and it also reaps the child.
    if (out_of_time) kill(child, SIGKILL);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Tested before the answer: a run that overran its limit fails even if a whole line was
    // already read.
    if (out_of_time) {
        result.failure = named + "did not finish within " + std::to_string(limit_s) + " seconds";
        return result;
    }
    // The answer counts once it is whole, whatever the ending after it.
    if (said.find('\n') != std::string::npos) {
        result.answered = true;
        result.fields = print_answer_fields(said);
        return result;
    }
    result.failure = named + ending_of(status);
    return result;
}
