/*
 * Runs an X server as a child process and drives its windows through outside tools. start() forks
 * the server and learns its display number over a pipe; only then is `display` usable for the
 * other functions, which hand it to each tool as DISPLAY. Key presses, window lookup and captures
 * all go through run_tool, and pictures come back as PNG files. stop() ends and reaps the server.
 */
#include "tests/support/xvfb_session.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "tests/support/child_process.h"

namespace test_support {

// Xvfb picks the display number itself (-displayfd), under its own lock
// file: window tests of several builds on one machine never share a server.
// It writes the number to the pipe once it takes connections.
bool XvfbSession::start()
{
    int ready[2];
    if (pipe(ready) != 0) return false;
    pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    if (child == 0) {
        close(ready[0]);
        // The server's chatter goes nowhere.
        if (std::freopen("/dev/null", "w", stdout) == nullptr || std::freopen("/dev/null", "w", stderr) == nullptr)
            _exit(127);
        // The write end must stay open across exec, since the server gets its number as an
        // argument; pipe() sets no close-on-exec flag.
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", "-noreset",
               static_cast<char*>(nullptr));
        // Reached only when exec failed; _exit keeps the forked copy from running the test
        // program's exit handlers.
        _exit(127);
    }
    // With the parent's copy of the write end still open, a server that died would never show as
    // end of file below.
    close(ready[1]);
    std::string number;
    pollfd p{ready[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The number may arrive in pieces, so only the line feed marks it complete. The short poll
    // lets the deadline be checked about every 100 ms.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (poll(&p, 1, 100) <= 0) continue;
        char buffer[16];
        ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;  // Xvfb ended without a display
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return false;
    }
    pid = child;
    display = ":" + number.substr(0, number.find('\n'));
    return true;
}

void XvfbSession::stop()
{
    // Also makes a second call harmless, such as the destructor's after an explicit stop; kill()
    // with -1 would signal every process it may reach.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // Up to 100 waits of 20 ms, about 2 s, for the server to end by itself before SIGKILL.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

std::string run_tool(const std::string& display, const std::vector<std::string>& argv, int* status, int timeout_s)
{
    ChildSetup tool;
    tool.program = argv.at(0);
    tool.arguments.assign(argv.begin() + 1, argv.end());
    tool.environment = {"DISPLAY=" + display};
    const PipedRun run = run_piped(tool, "", std::chrono::seconds(timeout_s));
    if (status != nullptr) *status = run.timed_out ? -1 : run.status;
    return run.output;
}

std::string xdotool(const std::string& display, const std::string& words, int* status, int timeout_s)
{
    std::vector<std::string> argv = {"xdotool"};
    std::istringstream in(words);
    // Splits at white space and knows no quotes, so an argument with a blank in it has to go
    // through run_tool's list, as the pattern in find_window does.
    for (std::string word; in >> word;) argv.push_back(word);
    return run_tool(display, argv, status, timeout_s);
}

std::string find_window(const std::string& display, const std::string& pattern)
{
    int rc = 1;
    const std::string out = run_tool(display, {"xdotool", "search", "--name", pattern}, &rc, 5);
    if (rc != 0 || out.empty()) return "";
    return out.substr(0, out.find('\n'));
}

StoredPng f12_screenshot(const std::string& display, const std::string& dir, int number, int timeout_s)
{
    char name[32];
    std::snprintf(name, sizeof name, "/vemi%04d.png", number);
    const std::string file = dir + name;
    xdotool(display, "key F12");
    StoredPng png;
    // The key is sent once; only the file is polled. One that exists but does not read back yet is
    // tried again until the timeout.
    wait_for(
        [&] {
            if (access(file.c_str(), F_OK) != 0) return false;
            png = read_stored_png(file);
            return png.ok;
        },
        timeout_s);
    return png;
}

bool capture_window(const std::string& display, const std::string& window, const std::string& path, Capture& out)
{
    int rc = 1;
    run_tool(display, {"import", "-window", window, path}, &rc, 10);
    if (rc != 0) return false;
    out = read_png_rgb(path);
    return out.width > 0;
}

long differing_pixels(const Capture& a, const Capture& b)
{
    // One more than a's pixel count, so above what a comparison of equal sizes can give: 5 for a
    // 2x2 picture.
    if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height + 1;
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

}  // namespace test_support
