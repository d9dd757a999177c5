// Checks an issue's files against everything the menu and the reader rely on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/findings.h"

namespace tools {

// Each takes the file's bytes and the name to use in messages.
// `editorial`: also the warnings about how the issue reads (page breaks,
// empty titles); a build has given them for the sources already.
void check_text_file(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings,
                     bool editorial = true);
void check_container(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings);
void check_font(const std::vector<uint8_t>& data, const std::string& shown, Findings& findings);

struct IssueFiles {
    std::string text;
    std::string pictures;
    std::string font;
};

IssueFiles issue_files_in(const std::string& dir);

// Reads and checks the three files; a file that cannot be read is an error.
void check_issue(const IssueFiles& files, Findings& findings, bool editorial = true);

}  // namespace tools
