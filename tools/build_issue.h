// Builds an issue's three data files from its sources.
#pragma once

#include <filesystem>
#include <string>

#include "tools/findings.h"

namespace tools {

struct BuildOptions {
  std::filesystem::path source;  // contents.txt, articles/, pictures/
  std::filesystem::path out;     // receives vemi8txt.dat, vemi8.-6-, vemi8.-5-
  std::string font;              // a console font of Debian's
};

// Writes the files only when every source is sound.
bool build_issue(const BuildOptions& options, Findings& findings);

bool build_font_file(const std::string& psf_path, std::vector<uint8_t>& out, Findings& findings);

}  // namespace tools
