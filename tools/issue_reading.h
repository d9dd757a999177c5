// An issue's contents and articles read from its data files by the very
// rules of the menu (the contents section) and of the reader (the article
// sections, as a DOS text file, in blocks of 600 lines).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "magtext/issue_format.h"

namespace tools {

struct IssueEntry {
    std::string title;  // code page 437, with its mark-up
    std::string name;
    bool heading = false;  // a name starting with '@': listed, never opened
    int article = -1;      // index into IssueContent::articles, -1 without one
};

struct IssueArticle {
    std::string name;
    std::vector<std::string> lines;  // as the reader's slots hold them, line 0 first
};

struct IssueContent {
    std::vector<IssueEntry> entries;
    std::vector<IssueArticle> articles;  // each article once, in contents order
};

// Reads the contents section and every article an entry names. False with a
// message when the text file cannot be read.
bool read_issue_content(const std::string& text_file, IssueContent& content, std::string& problem);

using Palette6 = std::array<uint8_t, PALETTE_BYTES>;  // red, green, blue, 0-63 each

// A picture's palette as the loaders take it into the DAC: each 0-255 value
// shifted right by 2.
Palette6 dac_palette(const std::array<uint8_t, PALETTE_BYTES>& picture_palette);

// A 6-bit DAC value as the screen shows it in 8 bits.
uint8_t screen_level(uint8_t dac);

}  // namespace tools
