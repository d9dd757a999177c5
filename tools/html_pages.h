// The pages and stylesheets of an issue exported for the web: the contents
// page as the menu lists it, one page per article as the reader shows it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/issue_reading.h"

namespace tools {

// Start colours of the menu's titles and of the reader's lines.
inline constexpr uint8_t MENU_START_COLOUR = 33;
inline constexpr uint8_t READER_START_COLOUR = 255;

// One line under the mark-up: runs of cells of one colour as spans of class
// PREFIX + colour, at most 80 cells, the text as UTF-8.
std::string marked_line_html(const std::string& line, uint8_t start_colour, const char* prefix);

// What the printer gets of a line (mark-up removed, no cell limit), as UTF-8.
std::string stripped_line_utf8(const std::string& line);

// The file name of an article's page: its name's letters and digits kept,
// every other byte written as _XX, so no name can reach outside the folder.
std::string article_page_name(const std::string& article_name);

// The contents page; `issue_name` (UTF-8, may be empty) names the issue in
// its title and in the title picture's text.
std::string index_page(const IssueContent& content, const std::string& issue_name = "");
// With `pages`, the article in the reader's pages of 25 lines, each page
// headed by its number as the reader counts it, so an editor sees the breaks.
std::string article_page(const IssueContent& content, int article, bool pages = false);

// vemi.css: the font (as a data URL), the layout and the print form.
std::string site_stylesheet(const std::vector<uint8_t>& font_file);
// menu.css or reader.css: a class per palette entry. With `background_variable`
// entry 0 is the variable --c0, which the colour schemes change.
std::string palette_stylesheet(const Palette6& palette, const char* prefix, bool background_variable);

// The reader's colour schemes, each a stylesheet that applies when its choice is made.
struct ColourScheme {
    const char* id;            // schema-rot
    const char* label;         // "Rot"
    uint8_t red, green, blue;  // palette entry 0, 0-63
};
inline constexpr int SCHEME_COUNT = 4;
inline constexpr ColourScheme COLOUR_SCHEMES[SCHEME_COUNT] = {
    {"schema-rot", "Rot", 27, 0, 0},
    {"schema-gruen", "Grün", 0, 27, 0},
    {"schema-blau", "Blau", 0, 0, 27},
    {"schema-schwarz", "Schwarz", 0, 0, 0},
};
std::string scheme_stylesheet(const ColourScheme& scheme);
std::string contrast_stylesheet();

}  // namespace tools
