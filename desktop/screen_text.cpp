#include "desktop/screen_text.h"

#include <cstdint>

#include "pc/cp437_table.h"

namespace {

// The character at `at` and its length in bytes; length 0 for a byte that
// starts no well-formed character.
char32_t next_character(const std::string& s, std::size_t at, std::size_t& length)
{
    const auto first = static_cast<unsigned char>(s[at]);
    length = 0;
    if (first < 0x80) {
        length = 1;
        return first;
    }
    std::size_t more = 0;
    char32_t ch = 0;
    if ((first & 0xE0) == 0xC0 && first >= 0xC2) {
        more = 1;
        ch = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        more = 2;
        ch = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0 && first <= 0xF4) {
        more = 3;
        ch = first & 0x07;
    } else {
        return 0;
    }
    if (at + more >= s.size()) return 0;
    for (std::size_t i = 1; i <= more; ++i) {
        const auto next = static_cast<unsigned char>(s[at + i]);
        if ((next & 0xC0) != 0x80) return 0;
        ch = (ch << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no characters.
    if ((more == 2 && ch < 0x800) || (more == 3 && (ch < 0x10000 || ch > 0x10FFFF)) || (ch >= 0xD800 && ch <= 0xDFFF))
        return 0;
    length = more + 1;
    return ch;
}

char in_code_page(char32_t ch)
{
    if (ch < 0x20 || ch == 0x7F) return '?';
    if (ch < 0x7F) return static_cast<char>(ch);
    if (ch == 0x201E || ch == 0x201C || ch == 0x201D) return '"';
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (CP437_CODE_POINTS[byte] == ch) return static_cast<char>(byte);
    return '?';
}

}  // namespace

std::string for_the_screen(const std::string& utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t length = 0;
        const char32_t ch = next_character(utf8, at, length);
        if (length == 0) {
            out += '?';
            ++at;
            continue;
        }
        out += in_code_page(ch);
        at += length;
    }
    return out;
}
