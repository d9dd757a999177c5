// The installed magazine directory (lib/vemi8 beside the bin/ of the vemi8
// command) and its list of files, files.sha256: one "DIGEST  NAME" line a
// file, written when the files were installed. Every file is checked against
// it before a run, so that a missing or damaged one is named instead of
// failing somewhere inside the magazine.
#pragma once

#include <string>
#include <vector>

struct InstalledFile {
    std::string name;    // a plain file name inside the installed directory
    std::string digest;  // SHA-256, lower-case hex
};

struct InstalledMagazine {
    std::string dir;  // absolute, symbolic links resolved
    std::vector<InstalledFile> files;
};

constexpr char INSTALLED_LIST[] = "files.sha256";

// The installed directory of the vemi8 command at `command_path` (its own
// executable): `relative_dir` taken from the command's folder.
std::string installed_dir_of(const std::string& command_path, const std::string& relative_dir);

// Reads the list and checks every file; false with a message naming the file.
bool check_installed_magazine(const std::string& dir, InstalledMagazine& magazine, std::string& problem);
