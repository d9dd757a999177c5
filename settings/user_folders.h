// The reader's own folders, where a desktop program puts what it makes:
// the home folder, the desktop's user folders (xdg-user-dirs), and `~` or
// `$HOME` at the start of a path the reader wrote (the settings file).
#pragma once

#include <string>

// $HOME; "" when it is not set.
std::string home_folder();

// `~`, `~/...`, `$HOME`, `$HOME/...`, `${HOME}`, `${HOME}/...`: the home
// folder in their place; any other path as it is (`~other` too).
std::string expand_home(const std::string& path);

// The desktop's folder XDG_<NAME>_DIR ("DOCUMENTS", "PICTURES"): from the
// environment, else from $XDG_CONFIG_HOME/user-dirs.dirs; "" when neither
// names one, or names the home folder itself (xdg-user-dirs' way of saying
// the folder is not wanted).
std::string desktop_user_folder(const char* name);

// Where F12 puts screenshots: a folder `vemi8` in the pictures folder
// (made when missing), else the home folder, else the current one.
std::string screenshot_folder();

// mkdir -p; true when `path` is a folder afterwards.
bool make_folders(const std::string& path);
