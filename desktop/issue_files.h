// An issue's files in a folder, found whatever the case of their names, as
// DOS found them: VEMI8TXT.DAT is vemi8txt.dat. The magazine directory links
// them under the names the programs open.
#pragma once

#include <string>

// The three data files (contents and articles, pictures, font), then the two
// music pieces, which an issue may bring along.
constexpr int ISSUE_FILE_COUNT = 5;
constexpr int ISSUE_DATA_FILE_COUNT = 3;
extern const char* const ISSUE_FILE_NAMES[ISSUE_FILE_COUNT];

struct IssueFolder {
    std::string dir;
    // The path of each file of ISSUE_FILE_NAMES as found, empty where the
    // folder has none (only a music piece may be missing).
    std::string paths[ISSUE_FILE_COUNT];
};

// True when `name` is one of an issue's file names in any case; its index in
// ISSUE_FILE_NAMES goes to `index`.
bool is_issue_file_name(const std::string& name, int& index);

// Finds the issue's files among the plain files of `dir`. False with a
// message when a data file is missing, or when two files differ only in the
// case of their names (which one DOS would have seen cannot be told).
bool find_issue_files(const std::string& dir, IssueFolder& folder, std::string& problem);
