// Builds an issue's three data files from its sources.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/findings.h"

namespace tools {

struct BuildOptions {
    std::filesystem::path source;    // contents.txt, articles/, pictures/
    std::filesystem::path out;       // receives vemi8txt.dat, vemi8.-6-, vemi8.-5-
    std::vector<std::string> fonts;  // console fonts in order of preference; none: DEFAULT_ISSUE_FONTS
};

// Writes the files only when every source is sound.
bool build_issue(const BuildOptions& options, Findings& findings);

// The font file from the console fonts (in order of preference); a warning
// names the characters that show a look-alike or stay blank.
bool build_font_file(const std::vector<std::string>& psf_paths, std::vector<uint8_t>& out, Findings& findings);

}  // namespace tools
