/*
 * Starts a throwaway Xvfb server for a test, runs shell tools against it and compares window
 * captures pixel by pixel. start forks the server and fills in pid and display only once a client
 * has had an answer; that display string is what run_tool and capture_window then take. stop ends
 * the server and sets pid back to -1. A capture travels through a PNG file that import writes and
 * libpng reads back as RGB.
 */
#include "xvfb_session.h"

#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

bool have_program(const char* name) {
    std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

bool XvfbSession::start() {
    for (int n = 90; n < 140; ++n) {
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        struct stat st {};
        // Either trace marks the number as taken: for n = 93 they are /tmp/.X93-lock and
        // /tmp/.X11-unix/X93.
        if (stat(lock.c_str(), &st) == 0 || stat(socket.c_str(), &st) == 0) continue;
        std::string name = ":" + std::to_string(n);
        pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            // Reached only when the exec fails; _exit skips the exit handlers and stdio buffers
            // copied from the test.
            _exit(127);
        }
        // Ready when a client gets through; given up after 5 s.
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child) break;  // that number was taken after all
            // The socket is only the cheap first look; a tool must also get its answer before the
            // display counts as ready.
            if (stat(socket.c_str(), &st) == 0) {
                int rc = 1;
                run_tool(name, "xdotool getdisplaygeometry", &rc, 5);
                if (rc == 0) {
                    pid = child;
                    display = name;
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return false;
}

void XvfbSession::stop() {
    // pid is -1 before start and after a stop, so a repeated call, such as the destructor's, ends
    // here; kill with -1 would signal every process the test may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    // 100 looks 20 ms apart give the server about 2 s to end on SIGTERM before it is killed.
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

std::string run_tool(const std::string& display, const std::string& command, int* status, int timeout_s) {
    // With display ":93" and 5 s the shell gets "DISPLAY=:93 timeout 5 xdotool getdisplaygeometry
    // 2>/dev/null". The assignment and the timeout cover only the first simple command in
    // `command`.
    std::string full = "DISPLAY=" + display + " timeout " + std::to_string(timeout_s) + " " + command + " 2>/dev/null";
    std::string out;
    std::FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) *status = -1;
        return out;
    }
    char buffer[256];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    int rc = pclose(pipe);
    // A command cut off by timeout shows as its exit status 124; -1 means that popen failed or the
    // shell did not exit normally.
    if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool capture_window(const std::string& display, const std::string& window, const std::string& path, Capture& out) {
    int rc = 1;
    run_tool(display, "import -window " + window + " '" + path + "'", &rc, 10);
    if (rc != 0) return false;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    // Must be set before PNG_IMAGE_SIZE, which works out the buffer's size from the format.
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

long differing_pixels(const Capture& a, const Capture& b) {
    // One more than a's pixel count, which no comparison of equal sizes reaches: 1600x1200 gives
    // 1920001.
    if (a.width != b.width || a.height != b.height) return static_cast<long>(a.width) * a.height + 1;
    long n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}
