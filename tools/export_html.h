// vemi-issue export-html: an issue's three data files as a static web site
// that reads like the screen (contents page, one page per article, the
// issue's palette and font) and works from file:// or any web server.
#pragma once

#include <string>

#include "tools/findings.h"

namespace tools {

// Checks the issue first: with errors nothing is written and the findings
// say why. The site is written into a new folder beside OUT_DIR and then
// takes OUT_DIR's place, so a reader never sees half a site. An existing
// OUT_DIR is replaced only when it is empty or an earlier export.
// `issue_name` (UTF-8, may be empty) names the issue in the page titles and
// the title picture's text.
bool export_html(const std::string& issue_dir, const std::string& out_dir, const std::string& issue_name,
                 Findings& findings, std::string& problem);

}  // namespace tools
