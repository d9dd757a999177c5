// The title a print job carries: the PDF's title and the print server's job
// name. The printing program's arguments are code page 437 bytes (an
// article's name may hold any byte but blanks, tab, '"' and LF), while both
// the PDF and the print server take only UTF-8: every byte goes through the
// code page's table, so any name prints.
#pragma once

#include <cstddef>
#include <string>

// At most this many bytes of the arguments go into a title.
constexpr std::size_t JOB_TITLE_ARGUMENT_BYTES = 200;

// "vemi8: " and the arguments after the program's name in `command_line`
// (as /proc/self/cmdline holds it: each argument ended by a zero byte),
// joined by blanks; "vemi8" alone without arguments.
std::string job_title_of(const std::string& command_line);

// `text` when it is valid UTF-8 without zero bytes or other control
// characters, else each of its bytes read as code page 437: always valid
// UTF-8, whatever a caller hands over.
std::string utf8_title(const std::string& text);
