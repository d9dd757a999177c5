// An issue the reader names (a folder, an archive or a diskette image) made
// ready to run: its magazine directory under the per-user data folder, and
// the folder its files are linked from. An archive or image is unpacked into
// the folder `issue` inside its magazine directory, anew at each opening, so
// that a changed archive is read as it is now; when the archive is gone, the
// copy unpacked last time is read.
#pragma once

#include <string>

struct OpenedIssue {
    std::string name;          // for the shelf
    std::string source;        // the absolute path named
    std::string magazine_dir;  // where it runs
    std::string issue_dir;     // where its files are
};

// The folder inside an issue's magazine directory that holds what was
// unpacked from its archive or image.
constexpr char UNPACKED_FOLDER[] = "issue";

// False with a message naming what is wrong with the source.
bool open_issue_source(const std::string& data_dir, const std::string& given, OpenedIssue& issue, std::string& problem);
