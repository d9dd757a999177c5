/*
 * Starts a cupsd of its own inside a scratch folder, reachable only through a socket there, so
 * that print jobs can be tested without the machine's print server. The constructor writes the
 * configuration, forks the server and waits until its socket accepts a connection; after that,
 * queues can be added and their jobs listed, released and waited for. Failures of starting and of
 * adding a queue are left as text in failure_ and not thrown. The command-line tools find the
 * server through their environment, the libcups calls through the default server set in this
 * process, which stop() resets.
 */
#include "private_cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(60);  // a busy machine's slowest answer

// An accepted connection is taken as proof that the server is listening; nothing is sent. The path
// must fit into sun_path with its final NUL, 108 bytes on Linux, because snprintf cuts off the
// rest.
bool answers(const std::string& socket_path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// A CUPS tool against this server; its exit status.
int run_tool(const std::string& socket, const std::vector<std::string>& argv)
{
    test_support::ChildSetup setup;
    setup.program = argv.at(0);
    setup.arguments.assign(argv.begin() + 1, argv.end());
    // Sends the tool to this server's socket instead of the system's server.
    setup.environment = {"CUPS_SERVER=" + socket};
    const test_support::PipedRun run = test_support::run_piped(setup, "", std::chrono::seconds(60));
    return run.timed_out ? -1 : run.status;
}

}  // namespace

// Returns early on each failure with the reason in failure_, so the object exists even when no
// server runs.
PrivateCups::PrivateCups(const std::string& dir) : dir_(dir), socket_(dir + "/cups.sock")
{
    if (access("/usr/sbin/cupsd", X_OK) != 0) {
        failure_ = "no /usr/sbin/cupsd (Debian's cups package)";
        return;
    }
    // All the folders the two configuration files name have to exist before the server starts.
    for (const char* sub : {"conf", "spool", "spool/tmp", "cache", "state", "log"})
        fs::create_directories(dir_ + "/" + sub);
    // The filters run as the server's user (lp when started by root) and
    // must reach the spool below the scratch folder.
    chmod(dir_.c_str(), 0755);
    // Listens on the socket alone and opens no network port. Everything is allowed without a
    // login, so that the tools can add queues and release jobs as whatever user runs the test.
    std::ofstream(dir_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                             << "LogLevel debug\n"
                                                "Browsing Off\n"
                                                "BrowseLocalProtocols none\n"
                                                "DefaultAuthType None\n"
                                                "WebInterface No\n"
                                                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                "</Policy>\n";
    // Keeps spool, state, cache and logs inside the scratch folder. FileDevice permits the file:
    // addresses that add_held_pdf_queue gives its queues.
    std::ofstream(dir_ + "/conf/cups-files.conf") << "ServerRoot " << dir_ << "/conf\n"
                                                  << "RequestRoot " << dir_ << "/spool\n"
                                                  << "TempDir " << dir_ << "/spool/tmp\n"
                                                  << "CacheDir " << dir_ << "/cache\n"
                                                  << "StateDir " << dir_ << "/state\n"
                                                  << "ErrorLog " << dir_ << "/log/error_log\n"
                                                  << "AccessLog " << dir_ << "/log/access_log\n"
                                                  << "PageLog " << dir_ << "/log/page_log\n"
                                                  << "Printcap " << dir_ << "/state/printcap\n"
                                                  << "FileDevice Yes\n";
    // Built before the fork, so the child only has to pass finished strings on.
    const std::string conf = dir_ + "/conf/cupsd.conf";
    const std::string files = dir_ + "/conf/cups-files.conf";
    const std::string log = dir_ + "/log/cupsd.out";
    pid_ = fork();
    if (pid_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // Catches what the server prints before its own error log exists; the message for an early
        // end below quotes it.
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in >= 0) dup2(in, 0);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        setpgid(0, 0);                     // a terminal's Ctrl+C stops the test, not the server first
        prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies takes its server along
        // With -f the server stays in the foreground, so the forked process is the server itself
        // and pid_ can be used to watch and stop it.
        execl("/usr/sbin/cupsd", "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
        // Reached only if the program could not be started. _exit leaves without running the test
        // program's exit handlers or flushing its buffers a second time in the child.
        _exit(127);
    }
    if (pid_ < 0) {
        failure_ = std::string("cannot start cupsd: ") + std::strerror(errno);
        return;
    }
    const auto deadline = Clock::now() + PATIENCE;
    while (!answers(socket_)) {
        int status = 0;
        // Notices a server that has already ended, for example over its configuration, instead of
        // waiting out the whole deadline. The call also collects the process, so pid_ is reset to
        // keep stop() from signalling a number that may belong to another process by then.
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            std::ifstream in(log);
            failure_ = "cupsd ended at once: " + std::string(std::istreambuf_iterator<char>(in), {}) + error_log();
            return;
        }
        // The server may still be running here, so pid_ is kept and stop() can end it.
        if (Clock::now() > deadline) {
            failure_ = "cupsd does not answer at " + socket_;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Points libcups calls such as the one in jobs() to this server. libcups keeps this setting
    // per thread, so those calls belong on the thread that made the object.
    cupsSetServer(socket_.c_str());
}

PrivateCups::~PrivateCups()
{
    stop();
}

// Can be called early and again by the destructor: once the server is gone pid_ is -1 and only the
// libcups default is reset. The server gets 20 seconds to end on SIGTERM before SIGKILL, and is
// collected in either case, so no zombie stays behind.
void PrivateCups::stop()
{
    cupsSetServer(nullptr);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (waitpid(pid_, nullptr, WNOHANG) != pid_) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
}

bool PrivateCups::add_held_pdf_queue(const std::string& name, const std::string& device_file,
                                     const std::string& page_size)
{
    const std::string ppd = "/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd";
    if (access(ppd.c_str(), R_OK) != 0) {
        failure_ = "no " + ppd + " (Debian's cups-filters package)";
        return false;
    }
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, before it
    // the option would ask for encryption.
    if (run_tool(socket_, {"/usr/sbin/lpadmin", "-p", name, "-E", "-v", "file://" + device_file, "-P", ppd, "-o",
                           "job-hold-until-default=indefinite", "-o", "PageSize=" + page_size})
        != 0) {
        failure_ = "lpadmin could not add the queue " + name + ": " + error_log();
        return false;
    }
    return true;
}

// Copies the number and state of each job, as the list belongs to libcups and is freed before
// returning. A failed request gives a negative count and so an empty result.
std::vector<HeldJob> PrivateCups::jobs(const std::string& queue)
{
    cups_job_t* list = nullptr;
    // Asks for the jobs of all users and for finished ones too, so that wait_for_state can still
    // see a job after it is done.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<HeldJob> out;
    for (int i = 0; i < count; ++i) out.push_back({list[i].id, static_cast<int>(list[i].state)});
    cupsFreeJobs(count, list);
    return out;
}

bool PrivateCups::release(const std::string& queue, int job)
{
    // lp names a job by queue and number, so job 7 of the queue "test" is "test-7".
    return run_tool(socket_, {"lp", "-i", queue + "-" + std::to_string(job), "-H", "resume"}) == 0;
}

// Waits for at least `count` jobs. Finished ones count as well, so a queue used before needs a
// higher number.
bool PrivateCups::wait_for_jobs(const std::string& queue, std::size_t count)
{
    const auto deadline = Clock::now() + PATIENCE;
    while (jobs(queue).size() < count) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Looks every 50 milliseconds, so it suits states that last, such as held or completed; one that
// passes between two looks is not seen.
bool PrivateCups::wait_for_state(const std::string& queue, int job, int state)
{
    const auto deadline = Clock::now() + PATIENCE;
    for (;;) {
        for (const HeldJob& j : jobs(queue))
            if (j.id == job && j.state == state) return true;
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Returns the whole log or only the lines cupsd marks with E or W as their first letter. A log
// that does not exist yet gives an empty string.
std::string PrivateCups::error_log(bool everything) const
{
    std::ifstream in(dir_ + "/log/error_log");
    std::string all(std::istreambuf_iterator<char>(in), {});
    if (everything) return all;
    // The server's warnings and errors say what went wrong.
    std::string said;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        // The extra character takes the line feed along; on a last line without one, substr simply
        // stops at the end.
        if (all[start] == 'E' || all[start] == 'W') said += all.substr(start, end - start + 1);
        start = end + 1;
    }
    return said;
}
