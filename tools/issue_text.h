// The magazine text file made from an issue's readable sources.
//
// Sources (UTF-8):
//   contents.txt         one entry a line, "NAME | title"; '#' starts a
//                        comment line, blank lines are skipped. Names that
//                        start with '@' are headings with no article.
//   articles/NAME.txt    one file per article, NAME its 8-byte name. The
//                        file's first line is the article's line 0, the text
//                        behind the name on the separator line (usually empty).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/findings.h"

namespace tools {

struct ContentsEntry {
    std::string title;  // code page 437
    std::string name;
    long source_line = 0;
};

struct Article {
    std::string name;
    std::string source;              // as shown in messages, "articles/NAME.txt"
    std::vector<std::string> lines;  // code page 437, line 0 first
};

// A name that names no path: no '/', '\\', '..' or control character, so
// that articles/NAME.txt stays inside the source folder.
bool is_safe_entry_name(const std::string& name);

bool read_contents_source(const std::filesystem::path& file, std::vector<ContentsEntry>& entries, Findings& findings);

bool read_article_source(const std::filesystem::path& file, const std::string& shown_name, Article& article,
                         Findings& findings);

// Contents section (title and name lines, CR LF), one section per article
// (FEh, name, line 0, the other lines, CR LF each), the final FEh.
std::vector<uint8_t> compose_text_file(const std::vector<ContentsEntry>& entries, const std::vector<Article>& articles);

// Reads contents.txt and the articles it names (and any other article files,
// after them in name order), and composes the text file.
bool build_text_file(const std::filesystem::path& source, std::vector<uint8_t>& out, Findings& findings);

}  // namespace tools
