// vemi-issue export-html: an issue's three data files as a static web site
// that reads like the screen (contents page, one page per article, the
// issue's palette and font) and works from file:// or any web server.
#pragma once

#include <string>

#include "tools/findings.h"

namespace tools {

// Checks the issue first: with errors nothing is written and the findings
// say why. The site is written into a new folder beside OUT_DIR; a new
// OUT_DIR is that folder renamed. An existing OUT_DIR is written only when
// it is empty or an earlier export: then each file the export makes takes
// its place there, the files the earlier export made (its list in
// .vemi-export) and this one does not go, and everything else stays and is
// named in the notes. With `pages` each article shows the reader's pages.
// `issue_name` (UTF-8, may be empty) names the issue in the page titles and
// the title picture's text.
bool export_html(const std::string& issue_dir, const std::string& out_dir, const std::string& issue_name, bool pages,
                 Findings& findings, std::string& problem);

}  // namespace tools
