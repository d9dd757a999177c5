// The contents section of the magazine text file.
#pragma once

#include <cstdint>
#include <cstdio>

#include "magtext/issue_format.h"

// The largest text file the menu and the reader open: far more than any
// issue holds (the demo's is 60 KB, a whole floppy 1.4 MB), small enough
// that no file, however it was made, keeps a program reading for long.
constexpr uint64_t TEXT_FILE_LIMIT = 64u << 20;

struct ContentsList {
    char titles[CONTENTS_MAX_ENTRIES][TITLE_BYTES + 1];
    char names[CONTENTS_MAX_ENTRIES][ENTRY_NAME_BYTES + 1];
    // Index of the last complete entry; FFFFh when the section has none.
    uint16_t last_entry;
};

// Reads from the file's current position (byte 0) up to the first FEh or the end.
void read_contents(std::FILE* file, ContentsList& contents);
