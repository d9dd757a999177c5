// The magazine text file read as a DOS text file: every carriage return is
// dropped and byte 1Ah ends the file. The translation is done here by hand,
// since the platform's files know no text mode.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int TEXT_END_OF_FILE = -1;

struct TextFile {
    std::FILE* file;
    // Set once 1Ah or the real end has been read: every read then gives the
    // end of the file, until the next rewind.
    uint8_t ended;
    // One byte handed back by unread_text_byte, -1 when none.
    int16_t pushed_back;
};

// Returns 1 when the file could be opened for reading, else 0.
int open_text_file(TextFile& text, const char* file_name);
void close_text_file(TextFile& text);
// Back to the first byte of the file; also clears the end of the file.
void rewind_text_file(TextFile& text);
// The next byte after the text translation, or TEXT_END_OF_FILE.
int read_text_byte(TextFile& text);
// The byte just read is read again by the next read_text_byte.
void unread_text_byte(TextFile& text, uint8_t byte);
