// The port's own settings: what the old PC left to its hardware (window or
// fullscreen, scaling, the printer behind LPT1, the sound output). They live
// in one file, $XDG_CONFIG_HOME/vemi8/vemi8.conf (default ~/.config), as
// plain `key = value` lines; `#` starts a comment. Every key can be
// overridden by an environment variable VEMI_<KEY> (upper case, '-' as '_'),
// which wins over the file. A line that cannot be read, or a value that is
// not one of its key's choices, is named on standard error with the file,
// the line and the key, and the key keeps its default.
//
// Every key is listed in the README ("The port's settings") and in vemi8(1).
//
// Only the PC, its hosts and the vemi8 command read these; the magazine's
// programs never do.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

// The value of `key` (lower case, e.g. "scaling"), or `fallback` when neither
// the environment nor the file sets it.
std::string port_setting(const char* key, const char* fallback);

// As port_setting, for a key that takes one of a few words: a value that is
// none of `choices` is named (file, line and key, or the variable) and
// `fallback` is used.
std::string port_setting_choice(const char* key, const char* fallback, std::initializer_list<const char*> choices);

// Where the settings file is (whether or not it exists).
std::string port_settings_path();

// One settings file as read, each value with the line it came from. Lines
// that cannot be read are named on standard error while it is read.
struct PortSettingLine {
    std::string value;
    int line = 0;
};
struct PortSettingsFile {
    std::string path;
    std::map<std::string, PortSettingLine> values;
};
PortSettingsFile read_port_settings(const std::string& path);

// The lookups above on a given file (tests, and the vemi8 command's checks).
std::string port_setting_in(const PortSettingsFile& file, const char* key, const char* fallback);
std::string port_setting_choice_in(const PortSettingsFile& file, const char* key, const char* fallback,
                                   std::initializer_list<const char*> choices);
