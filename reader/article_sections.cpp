#include "reader/article_sections.h"

#include <cstring>

namespace {

constexpr int LINE_FEED = 0x0A;
// A slot's last byte is kept for the terminating zero.
constexpr uint8_t SLOT_TEXT_BYTES = ARTICLE_SLOT_SIZE - 1;

// Reads one whole line. Returns 1 when its line feed closed it, 0 when the
// section ended first; the separator that ends it stays unread, so that the
// next procedure still sees the end of the section.
int read_whole_line(TextFile& text)
{
    for (;;) {
        const int byte = read_text_byte(text);
        if (byte == TEXT_END_OF_FILE) {
            return 0;
        }
        if (byte == SECTION_SEPARATOR) {
            unread_text_byte(text, SECTION_SEPARATOR);
            return 0;
        }
        if (byte == LINE_FEED) {
            return 1;
        }
    }
}

}  // namespace

int find_article(TextFile& text, const char* name)
{
    rewind_text_file(text);
    for (;;) {
        int byte;
        do {
            byte = read_text_byte(text);
            if (byte == TEXT_END_OF_FILE) {
                return 0;
            }
        } while (byte != SECTION_SEPARATOR);

        // The name is 8 bytes, or fewer with the line feed that cut it short
        // taken as part of it, so a shorter name never matches.
        char taken[ARTICLE_NAME_BYTES + 1] = {};
        int length = 0;
        while (length < ARTICLE_NAME_BYTES) {
            byte = read_text_byte(text);
            if (byte == TEXT_END_OF_FILE) {
                return 0;
            }
            taken[length] = static_cast<char>(byte);
            length = length + 1;
            if (byte == LINE_FEED) {
                break;
            }
        }
        if (std::strcmp(taken, name) == 0) {
            return 1;
        }
    }
}

uint16_t count_article_lines(TextFile& text)
{
    uint16_t lines = 0;
    while (read_whole_line(text)) {
        if (lines < ARTICLE_MAX_LINES) {
            lines = static_cast<uint16_t>(lines + 1);
        }
    }
    const uint16_t rest = lines % 25;
    if (rest != 0) {
        lines = static_cast<uint16_t>(lines + (25 - rest));
    }
    return lines;
}

void skip_article_lines(TextFile& text, uint16_t count)
{
    for (uint16_t i = 0; i < count; i++) {
        if (!read_whole_line(text)) {
            return;
        }
    }
}

int16_t read_article_block(TextFile& text, ArticleBlock& block)
{
    int16_t i = 0;
    uint8_t p = 0;
    for (;;) {
        const int byte = read_text_byte(text);
        if (byte == TEXT_END_OF_FILE || byte == SECTION_SEPARATOR) {
            break;
        }
        if (i == ARTICLE_BLOCK_LINES) {
            // The first byte of the 601st line is lost: the next block is
            // read after a new search.
            break;
        }
        if (byte == LINE_FEED) {
            block.slots[i][p] = 0;
            i = static_cast<int16_t>(i + 1);
            p = 0;
        } else if (p < SLOT_TEXT_BYTES) {
            block.slots[i][p] = static_cast<char>(byte);
            p = static_cast<uint8_t>(p + 1);
        }
    }
    return static_cast<int16_t>(i - 1);
}
