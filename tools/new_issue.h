// vemi-issue new: a small issue source to start from, sound as it stands.
#pragma once

#include <string>

#include "tools/draw_pictures.h"

namespace tools {

// Writes contents.txt, two articles and the four pictures (drawn with the
// issue's number and name) into DIR, which must not exist or be empty.
// False with a message otherwise; nothing of a failed start is left.
bool write_new_issue(const std::string& dir, const std::string& font_path, const IssueLabel& label,
                     std::string& problem);

}  // namespace tools
