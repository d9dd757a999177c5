/*
 * Turns the window's state into `key = value` text and back, and keeps that text in a per-user
 * file. Loading reads the file up to a size limit and passes it to the parser; any failure there
 * ends in one notice and a default state, so the caller has no error to handle. Saving formats the
 * state into a fresh file and renames it into place, and reports failure through `problem` instead
 * of a notice. Both directions take the path from the same function, and an empty path means there
 * is nowhere to keep the state.
 */
#include "hosts/sdl/window_state.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "pc/notice.h"
#include "settings/port_language.h"
#include "settings/user_folders.h"

namespace {

constexpr int LARGEST = 32768;  // no display is larger; a size beyond is not a size

std::string trimmed(const std::string& s)
{
    const std::size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// The whole text must be a decimal number in low..high: "640" passes, "640px" fails because strtol
// stops at the p. On failure *value keeps what it had.
bool whole_number(const std::string& text, int low, int high, int* value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise look
    // like one of this number.
    errno = 0;
    const long n = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || n < low || n > high) return false;
    *value = static_cast<int>(n);
    return true;
}

}  // namespace

std::string window_state_path()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute path counts; a relative or empty XDG_STATE_HOME falls through to the home
    // folder.
    if (state != nullptr && state[0] == '/') return std::string(state) + "/vemi8/window";
    const std::string home = home_folder();
    return home.empty() ? "" : home + "/.local/state/vemi8/window";
}

bool parse_window_state(const std::string& text, WindowState& state, std::string& problem)
{
    // Lines are collected here and copied to `state` only at the end, so a bad line late in the
    // file leaves nothing of the earlier ones. A key given twice keeps its last value, and a text
    // without settings is a valid default state.
    WindowState read;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#') continue;
        const std::size_t eq = t.find('=');
        const std::string key = trimmed(eq == std::string::npos ? t : t.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : trimmed(t.substr(eq + 1));
        // Without a '=' the line fails whatever its key is, since each branch below asks for ok
        // first.
        bool ok = eq != std::string::npos;
        if (ok && key == "width") {
            ok = whole_number(value, 1, LARGEST, &read.width);
        } else if (ok && key == "height") {
            ok = whole_number(value, 1, LARGEST, &read.height);
        } else if (ok && (key == "x" || key == "y")) {
            ok = whole_number(value, -LARGEST, LARGEST, key == "x" ? &read.x : &read.y);
            read.has_position = true;
        } else if (ok && key == "fullscreen") {
            ok = value == "yes" || value == "no";
            read.fullscreen = value == "yes";
        } else if (ok && key == "scaling") {
            ok = scaling_mode_named(value, &read.scaling);
            read.has_scaling = ok;
        } else {
            ok = false;
        }
        if (!ok) {
            problem = port_text_with("line %s is not understood", {std::to_string(number)});
            state = WindowState{};
            return false;
        }
    }
    // A size line accepts nothing below 1, so 0 here means that the line was not there.
    if ((read.width == 0) != (read.height == 0)) {
        problem = port_text("it gives only one of width and height");
        state = WindowState{};
        return false;
    }
    state = read;
    return true;
}

std::string format_window_state(const WindowState& state)
{
    std::string text = "# The window of the magazine as it was last (vemi8; rewritten at every close)\n";
    if (state.width > 0 && state.height > 0)
        text += "width = " + std::to_string(state.width) + "\nheight = " + std::to_string(state.height) + "\n";
    if (state.has_position) text += "x = " + std::to_string(state.x) + "\ny = " + std::to_string(state.y) + "\n";
    text += std::string("fullscreen = ") + (state.fullscreen ? "yes" : "no") + "\n";
    if (state.has_scaling) text += std::string("scaling = ") + scaling_mode_name(state.scaling) + "\n";
    return text;
}

WindowState load_window_state()
{
    WindowState state;
    const std::string path = window_state_path();
    // A file that does not exist is the normal first run and gives the default state without a
    // notice.
    if (path.empty() || access(path.c_str(), F_OK) != 0) return state;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[4096];
    // The limit bounds what a huge file can cost. Sixteen full reads of 4096 bytes make exactly 64
    // KiB and end the loop, so a file of that size already counts as too long.
    while (in && text.size() < 64 * 1024) {
        in.read(buffer, sizeof buffer);
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    std::string problem;
    // The last, short read sets both eof and fail, which is the normal end. Fail without eof means
    // that the file did not open or a read went wrong.
    if (in.bad() || (!in.eof() && !in)) {
        problem = port_text("it cannot be read");
    } else if (text.size() >= 64 * 1024) {
        problem = port_text("it is too long");
    } else if (parse_window_state(text, state, problem)) {
        return state;
    }
    show_notice(port_text_with("the window's kept state %s is ignored: %s", {path, problem}));
    return WindowState{};
}

bool save_window_state(const WindowState& state, std::string& problem)
{
    const std::string path = window_state_path();
    if (path.empty()) {
        problem = port_text("neither XDG_STATE_HOME nor HOME is set");
        return false;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    // The fresh file lies in the same folder because rename cannot cross file systems; the process
    // id keeps two running instances from writing to the same one.
    const std::string fresh = path + ".new-" + std::to_string(getpid());
    if (!make_folders(folder)) {
        problem = folder + ": " + std::strerror(errno);
        return false;
    }
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out << format_window_state(state);
        // Flushing brings a write error, such as a full disk, to light before the check. The block
        // then closes the stream ahead of the rename.
        out.flush();
        if (!out) {
            problem = fresh + ": " + std::strerror(errno);
            std::remove(fresh.c_str());
            return false;
        }
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        problem = path + ": " + std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}
