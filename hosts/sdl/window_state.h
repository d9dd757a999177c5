// What the window keeps from one run to the next: its size and place, and
// whether it was fullscreen, and the scaling mode F9 chose. One small file,
// $XDG_STATE_HOME/vemi8/window (default ~/.local/state), `key = value`
// lines, written when the window closes (into a new file, then renamed over
// the old). A file that cannot be read, or a line in it that is not
// understood, is named in a notice and the window opens as if there were
// none.
#pragma once

#include <string>

#include "hosts/shared/layout.h"

struct WindowState {
    int width = 0, height = 0;  // the windowed size (also while fullscreen); 0 for none kept
    int x = 0, y = 0;
    bool has_position = false;
    bool fullscreen = false;
    bool has_scaling = false;
    ScalingMode scaling = ScalingMode::sharp;
};

// Where the file is; "" when neither XDG_STATE_HOME nor HOME is set.
std::string window_state_path();

// The file's text as a state; false with `problem` saying which line is
// not understood (the state is then the empty one).
bool parse_window_state(const std::string& text, WindowState& state, std::string& problem);
std::string format_window_state(const WindowState& state);

// The kept state, or the empty one; a file that exists but cannot be read
// or understood is named in a notice.
WindowState load_window_state();
// False with `problem` set when it cannot be written.
bool save_window_state(const WindowState& state, std::string& problem);
