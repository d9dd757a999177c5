// A private X server for the window tests: Xvfb on a free display number,
// ended with the test; plus the outside tools the tests drive it with
// (xdotool for keys, pointer and window lookup, ImageMagick's import for
// window captures), each call bounded by a timeout.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// Whether a program is on the PATH.
bool have_program(const char* name);

struct XvfbSession {
    pid_t pid = -1;
    std::string display;                  // ":93"
    std::string screen = "1600x1200x24";  // the screen's size and depth, set before start
    // False when no server could be started within a few seconds.
    bool start();
    void stop();
    ~XvfbSession() { stop(); }
};

// Runs a shell command with DISPLAY set, killed after `timeout_s`; its
// standard output, and its exit status in *status.
std::string run_tool(const std::string& display, const std::string& command, int* status = nullptr, int timeout_s = 10);

// A window capture as 8-bit RGB.
struct Capture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const
    {
        const uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
    }
};
bool capture_window(const std::string& display, const std::string& window, const std::string& path, Capture& out);
// Pixels that differ between two captures of one size (all when the sizes differ).
long differing_pixels(const Capture& a, const Capture& b);
