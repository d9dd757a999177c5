/*
 * Reads the text file byte by byte and translates it on the way. read_text_byte serves a byte
 * handed back first, then checks the end flag, and only then reads the stream. Opening, closing
 * and rewinding all forget a byte handed back.
 */
#include "reader/text_file.h"

#include "magtext/contents.h"
#include "pc/pc.h"

namespace {

constexpr int CARRIAGE_RETURN = 0x0D;
constexpr int DOS_END_OF_FILE = 0x1A;

}  // namespace

int open_text_file(TextFile& text, const char* file_name)
{
    text.file = pc_open_data_file(file_name, TEXT_FILE_LIMIT);
    text.ended = 0;
    text.pushed_back = -1;
    return text.file != nullptr ? 1 : 0;
}

void close_text_file(TextFile& text)
{
    if (text.file != nullptr) {
        std::fclose(text.file);
    }
    text.file = nullptr;
    text.ended = 1;
    text.pushed_back = -1;
}

void rewind_text_file(TextFile& text)
{
    text.pushed_back = -1;
    if (text.file == nullptr) {
        text.ended = 1;
        return;
    }
    std::rewind(text.file);
    text.ended = 0;
}

int read_text_byte(TextFile& text)
{
    if (text.pushed_back >= 0) {
        const int byte = text.pushed_back;
        text.pushed_back = -1;
        return byte;
    }
    if (text.ended || text.file == nullptr) {
        return TEXT_END_OF_FILE;
    }
    for (;;) {
        const int byte = std::fgetc(text.file);
        if (byte == EOF || byte == DOS_END_OF_FILE) {
            // The stream can go on behind a 1Ah; the flag keeps later calls from reading there.
            text.ended = 1;
            return TEXT_END_OF_FILE;
        }
        if (byte != CARRIAGE_RETURN) {
            return byte;
        }
    }
}

// There is room for one byte only: a second call before the next read replaces the first.
void unread_text_byte(TextFile& text, uint8_t byte)
{
    text.pushed_back = byte;
}
