// DOS program start (interrupt 21h function 4Bh, then 4Dh for the status) as
// processes: the program file of the current directory runs as a child process on this
// same PC and the caller waits for it. The child finds the PC through
// VEMI_PC_FD, the inherited memfd. No shell is involved, so the arguments
// reach the child exactly as given. A child never outlives the program
// that started it: it gets SIGTERM when its parent ends, however that ended,
// so a whole run goes down with its creator.
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "pc/internal.h"

namespace {

constexpr int CANNOT_START = 255;

int g_exec_error = 0;

int dos_error(int error)
{
    switch (error) {
        case 0:
            return 0;
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return 2;
        case EACCES:
        case EPERM:
        case EISDIR:
            return 5;
        case ENOMEM:
        case EAGAIN:
        case E2BIG:
        case ETXTBSY:
            return 8;
        default:
            return 11;
    }
}

// A name without a directory is a file of the current directory, as on DOS.
std::string program_path(const char* program)
{
    std::string name(program);
    return name.find('/') == std::string::npos ? "./" + name : name;
}

int wait_for(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return CANNOT_START;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return CANNOT_START;
}

// Keeps the PC's descriptor open across execv, whatever the caller did to it.
void inherit_pc_descriptor()
{
    const char* text = std::getenv("VEMI_PC_FD");
    if (text == nullptr) return;
    int fd = std::atoi(text);
    int flags = fcntl(fd, F_GETFD);
    if (flags >= 0) fcntl(fd, F_SETFD, flags & ~FD_CLOEXEC);
}

}  // namespace

int exec_as_process(const char* program, const char* const argv[])
{
    PcState& pc = pc_running();
    g_exec_error = 2;
    publish_video(pc);  // the next program may show something else at once
    if (program == nullptr || program[0] == '\0') return CANNOT_START;
    std::string path = program_path(program);
    const char* fallback_argv[] = {program, nullptr};
    if (argv == nullptr || argv[0] == nullptr) argv = fallback_argv;

    // The child writes execv's errno here; end of file means it started.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        g_exec_error = 8;
        return CANNOT_START;
    }
    std::fflush(nullptr);
    console_restore_terminal();
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        g_exec_error = 8;
        close(report[0]);
        close(report[1]);
        return CANNOT_START;
    }
    if (pid == 0) {
        close(report[0]);
        // A parent that ended before prctl took effect is seen in getppid().
        int error = 0;
        if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) {
            error = errno;
        } else {
            if (getppid() != parent) _exit(CANNOT_START);
            inherit_pc_descriptor();
            execv(path.c_str(), const_cast<char* const*>(argv));
            error = errno;
        }
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(CANNOT_START);
    }
    close(report[1]);
    int error = 0;
    ssize_t n;
    while ((n = read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    int status = wait_for(pid);
    exit_if_quit(pc);
    if (n > 0) {
        g_exec_error = dos_error(error != 0 ? error : ENOEXEC);
        return CANNOT_START;
    }
    g_exec_error = 0;
    return status;
}

int pc_exec_error()
{
    return g_exec_error;
}

void set_exec_error(int dos_error_code)
{
    g_exec_error = dos_error_code;
}
