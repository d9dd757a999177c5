// A private X server for the window tests: Xvfb on a free display number,
// ended with the test; plus the outside tools the tests drive it with
// (xdotool for keys, pointer and window lookup, ImageMagick's import for
// window captures), each started by fork and exec with a time bound.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"

namespace test_support {

struct XvfbSession {
    pid_t pid = -1;
    std::string display;                  // ":93"
    std::string screen = "1600x1200x24";  // the screen's size and depth, set before start
    // False when no server could be started within a few seconds.
    bool start();
    void stop();
    ~XvfbSession() { stop(); }
};

// Runs a program (on the PATH, then its arguments) with DISPLAY set, killed
// after `timeout_s`; its standard output, and its exit status in *status
// (-1 when it was killed).
std::string run_tool(const std::string& display, const std::vector<std::string>& argv, int* status = nullptr,
                     int timeout_s = 10);
// xdotool with `words` (blank-separated, as typed: "key Escape",
// "mousemove --window 123 200 169").
std::string xdotool(const std::string& display, const std::string& words, int* status = nullptr, int timeout_s = 10);
// The first window whose name matches `pattern`; "" when there is none.
std::string find_window(const std::string& display, const std::string& pattern);

// F12 to the window under the pointer: the host writes the screen to
// vemiNNNN.png (`number`) in `dir`, renamed into place. The picture once it
// reads back, within `timeout_s`; not ok when none came.
StoredPng f12_screenshot(const std::string& display, const std::string& dir, int number, int timeout_s = 10);

// A window capture, a pixel 0xRRGGBB.
using Capture = RgbPicture;
bool capture_window(const std::string& display, const std::string& window, const std::string& path, Capture& out);
// Pixels that differ between two captures of one size (all when the sizes differ).
long differing_pixels(const Capture& a, const Capture& b);

}  // namespace test_support
