// The port's own settings: what the old PC left to its hardware (window or
// fullscreen, scaling, the printer behind LPT1, the sound output). They live
// in one file, $XDG_CONFIG_HOME/vemi8/vemi8.conf (default ~/.config), as
// plain `key = value` lines; `#` starts a comment. Every key can be
// overridden by an environment variable VEMI_<KEY> (upper case), which wins
// over the file. A line that cannot be read is named on standard error with
// the file, the line and the key, and the key keeps its default.
//
// Only the PC and its hosts read these; the magazine's programs never do.
#pragma once

#include <string>

// The value of `key` (lower case, e.g. "scaling"), or `fallback` when neither
// the environment nor the file sets it.
std::string port_setting(const char* key, const char* fallback);

// Where the settings file is (whether or not it exists).
std::string port_settings_path();
