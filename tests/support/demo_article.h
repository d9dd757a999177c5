// The demo issue's long article, as the reader's and the printer's tests
// use it: its lines read straight from the built text file, the bytes a
// print of a block sends, the reader's files copied from the built
// magazine, and the script steps that page it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Longer than one block of the reader's, so paging and printing cross it.
inline const char* const LONG_ARTICLE = "CHRONIK1";

// The article's lines as the text file holds them: the bytes behind
// FEh + name up to the next FEh, carriage returns dropped, one line per
// line feed.
std::vector<std::string> article_lines(const std::string& text, const std::string& name);

// The line as shown and printed: its mark-up taken out.
std::string stripped_line(const std::string& line);

// What a print of the lines [first, last] sends: each stripped line with
// "\n\r", a form feed at the end.
std::string printed_block(const std::vector<std::string>& lines, std::size_t first, std::size_t last);

// The text file, the pictures, the font and the reader of the built
// magazine copied into `dir`; false (nothing copied) when it is not built.
bool copy_demo_reader(const std::filesystem::path& magazine, const std::filesystem::path& dir);

// A key press in a script (`key` by the script's name for it, as
// "page-down"), then the wait until the screen has settled.
std::string key_step(const std::string& key);

// The script's start: the reader's first page up, the pointer put on the
// control panel, away from the text.
inline const char* const READER_START =
    "wait-mode 0x101 5000\nwait-stable 200 5000\nmouse 560 440\nwait-stable 100 3000\n";

}  // namespace test_support
