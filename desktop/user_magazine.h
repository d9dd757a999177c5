// The reader's own magazine directory: $XDG_DATA_HOME/vemi8/magazine
// (default ~/.local/share), or one per issue run with --issue. It holds
// symbolic links to the installed programs and issue files, and whatever a
// run writes itself (vemi8.cfg, screenshots, prints), so the installed
// files are never written.
//
// Each start checks it under a lock (two vemi8 at once), and mends what it
// finds: missing or wrong links are made anew (each replaced in one rename),
// links to installed files that are no longer installed go. Anything else
// in it is the reader's and is left alone.
#pragma once

#include <string>

#include "desktop/installed_files.h"

// The three data files of an issue (contents and articles, pictures, font).
extern const char* const ISSUE_DATA_FILES[3];

// Where the per-user directories live: $XDG_DATA_HOME/vemi8, or
// $HOME/.local/share/vemi8; empty when neither is set.
std::string user_data_dir();

// The directory for a run of the installed issue (issue_dir empty) or of
// the issue in issue_dir (an absolute path).
std::string user_magazine_dir(const std::string& data_dir, const std::string& issue_dir);

// mkdir -p of a per-user directory; false with a message naming the folder
// that failed.
bool make_user_dirs(const std::string& path, std::string& problem);

// Makes or mends `user_dir`: links to every installed file, the issue's
// data files taken from issue_dir when it is not empty. False with a
// message that names the directory or file.
bool prepare_user_magazine(const InstalledMagazine& installed, const std::string& issue_dir,
                           const std::string& user_dir, std::string& problem);
