/*
 * Decodes UTF-8 a character at a time and looks each one up in the code page table, giving one
 * byte per character. A byte that does not decode is stepped over singly, so decoding resumes at
 * the next one.
 */
#include "desktop/screen_text.h"

#include <cstdint>

#include "pc/cp437_table.h"
#include "text/utf8.h"

namespace {

char in_code_page(char32_t ch)
{
    if (ch < 0x20 || ch == 0x7F) return '?';
    if (ch < 0x7F) return static_cast<char>(ch);
    if (ch == 0x201E || ch == 0x201C || ch == 0x201D) return '"';
    // Only the upper half is searched, since ASCII was answered above.
    for (int byte = 0x80; byte < 0x100; ++byte)
        if (CP437_CODE_POINTS[byte] == ch) return static_cast<char>(byte);
    return '?';
}

}  // namespace

std::string for_the_screen(const std::string& utf8)
{
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t ch = 0;
        const std::size_t length = decode_utf8(utf8, at, ch);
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
