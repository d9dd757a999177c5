// The printed page as a 9-pin printer of the time made it from the bytes it
// was sent: 80 columns at 10 characters per inch, 6 lines per inch, a fixed
// number of lines to a page (66 on 11-inch fanfold paper). The bytes act as
// they did on such a printer in its code page 437 character set:
//   LF  next line, back to the first column
//   CR  back to the first column of the same line (what follows overprints)
//   FF  to the top of the next page
//   BS  one column back (what follows overprints)
//   TAB to the next multiple of 8 columns
//   20h-7Eh, 80h-FFh  a character, then one column on; at the 81st column
//       the line wraps first, as the printer's line buffer did
//   every other byte (NUL, BEL, ESC, DEL, ...) is ignored.
// A character printed over another stays text only where it was first: the
// same character struck again prints bold, an underscore underlines, any
// other character is inked over it (a picture, not text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int PRINT_COLUMNS = 80;
constexpr int PRINT_TAB_WIDTH = 8;
constexpr int PRINT_MAX_LINES_PER_PAGE = 72;

struct PrintCell {
    uint8_t text = 0;  // code page 437 byte, 0 while nothing is printed here
    uint8_t over = 0;  // another character inked over it, 0 if none
    bool bold = false;
    bool underline = false;
};

struct PrintLine {
    PrintCell cells[PRINT_COLUMNS];
};

struct PrintedPage {
    std::vector<PrintLine> lines;  // lines_per_page of them
};

// The pages the bytes make, up to the last page with anything printed on it:
// none when the bytes print nothing at all.
std::vector<PrintedPage> lay_out_pages(const std::string& bytes, int lines_per_page);

// Whether anything is printed on the line.
bool line_has_ink(const PrintLine& line);

// The line's text in UTF-8, without the blanks at its end.
std::string line_text_utf8(const PrintLine& line);
