// What the reader's pages make of an article: it shows 25 lines a page,
// whatever they hold, so where a page breaks is the editor's choice. These
// checks warn of breaks a reader stumbles over.
//
// A warning is silenced by the mark "^00" at the very end of the line it
// names, written while verbatim mode is off: there the code changes nothing
// the reader draws or prints, so it can only mean "this is meant".
#pragma once

#include <string>
#include <vector>

#include "tools/findings.h"

namespace tools {

inline constexpr int PAGE_LINES = 25;
inline constexpr char MEANT_MARK[] = "^00";

// The page of article line `line` (line 0 first) as the reader numbers it for
// its reader: the first page is page 1.
int reader_page_of(long line);

// True when the line ends with the meant mark outside verbatim mode.
bool marked_as_meant(const std::string& line);

// A heading: a line of its own (an empty line, a rule or the article's start
// before it) that starts with a colour code, ends with ':' or is underlined by the
// next line, with text after it.
bool is_heading(const std::vector<std::string>& lines, std::size_t i);

// Warns of a heading in a page's last row (or with only empty rows below it), a box frame cut by a page break
// and a last page of one or two lines. `lines` are the article's lines in
// code page 437, line 0 first; article line i is line `first_line` + i of
// `file`; `prefix` begins each message (naming the article where the file
// holds several).
void check_page_layout(const std::vector<std::string>& lines, const std::string& file, long first_line,
                       const std::string& prefix, Findings& findings);

// An entry whose title shows nothing opens an article from an empty row.
bool title_shows_nothing(const std::string& title);

}  // namespace tools
