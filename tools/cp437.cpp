/*
 * Converts text lines from UTF-8 to code page 437 and words the errors for what cannot be
 * converted. utf8_line_to_cp437 drives the rest: it decodes one character at a time, looks up its
 * byte, then asks whether that byte is free for use in the text file. The first failure ends the
 * line, with its column and reason in the TextError.
 */
#include "tools/cp437.h"

#include "pc/cp437_table.h"

#include <cstdio>

#include "settings/port_language.h"

namespace tools {
namespace {

// Returns the number of bytes used, or 0 if the sequence is invalid. `i` must lie inside `s`, as
// the first byte is read unchecked.
std::size_t decode_utf8(std::string_view s, std::size_t i, char32_t& ch)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    int extra = 0;
    if (b0 < 0x80) {
        ch = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        ch = b0 & 0x1F;
        extra = 1;
    } else if ((b0 & 0xF0) == 0xE0) {
        ch = b0 & 0x0F;
        extra = 2;
    } else if ((b0 & 0xF8) == 0xF0) {
        ch = b0 & 0x07;
        extra = 3;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the line is refused before its missing bytes are read.
    if (i + extra >= s.size()) return 0;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<uint8_t>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each following byte adds six bits: C3h BCh starts as 3, then 3 << 6 | 3Ch gives FCh, the
        // u umlaut.
        ch = (ch << 6) | (b & 0x3F);
    }
    constexpr char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. C0h 80h, for instance,
    // decodes to 0, below the 80h that two bytes must reach.
    if (ch < smallest[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
    return static_cast<std::size_t>(extra) + 1;
}

}  // namespace

char32_t cp437_to_unicode(uint8_t byte)
{
    return CP437_CODE_POINTS[byte];
}

std::optional<uint8_t> unicode_to_cp437(char32_t ch)
{
    if (ch >= 0x20 && ch < 0x7F) return static_cast<uint8_t>(ch);
    if (ch == 0x03B2) return 0xE1;  // beta, the same glyph as sharp s
    if (ch == 0x2126) return 0xEA;  // ohm sign, the same glyph as omega
    if (ch == 0x2205) return 0xED;  // empty set, drawn as phi in DOS texts
    // Starts at 1, so byte 0 is never an answer; if the table held a character twice, the lowest
    // byte would win.
    for (int b = 1; b < 256; ++b) {
        if (b >= 0x20 && b < 0x7F) continue;
        if (cp437_to_unicode(static_cast<uint8_t>(b)) == ch) return static_cast<uint8_t>(b);
    }
    return std::nullopt;
}

const char* forbidden_text_byte(uint8_t byte)
{
    switch (byte) {
        case 0x00:
            return port_text("byte 00h ends a line in memory");
        case 0x0A:
            return port_text("byte 0Ah is a line end");
        case 0x0D:
            return port_text("byte 0Dh is a line end");
        case 0x1A:
            return port_text("byte 1Ah ends the file for the reader");
        case 0xFE:
            return port_text("byte FEh is the section separator");
        default:
            return nullptr;
    }
}

// Does not check `ch`, so the caller must pass a valid code point. FCh becomes C3h BCh, the
// reverse of decode_utf8.
void append_utf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

std::string describe_char(char32_t ch)
{
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    std::string shown;
    // Control characters would garble the message, so they appear by code alone, a tab as U+0009.
    if (ch >= 0x20 && ch != 0x7F && !(ch >= 0x80 && ch < 0xA0)) {
        append_utf8(shown, ch);  // the message shows the character as typed
        return "'" + shown + "' (" + code + ")";
    }
    return code;
}

// On failure `out` keeps the characters converted before the bad one.
bool utf8_line_to_cp437(std::string_view line, std::string& out, TextError& error)
{
    out.clear();
    int column = 0;
    for (std::size_t i = 0; i < line.size();) {
        // Counts characters, not bytes: after an a and a u umlaut the next character is column 3,
        // though it starts at the fourth byte.
        ++column;
        char32_t ch = 0;
        const std::size_t len = decode_utf8(line, i, ch);
        if (len == 0) {
            error = {column, port_text("invalid UTF-8")};
            return false;
        }
        i += len;
        if (ch == 0xFEFF && column == 1) {  // a byte order mark is no character
            // Taken back so that the first real character is column 1.
            --column;
            continue;
        }
        if (ch == '\t') {
            error = {column, port_text("tab character; write spaces")};
            return false;
        }
        // Control characters never stand for the VGA's symbols in a source text.
        if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
            error = {column, port_text_with("control character %s", {describe_char(ch)})};
            return false;
        }
        const auto byte = unicode_to_cp437(ch);
        if (!byte) {
            error = {column, port_text_with("character %s is not in code page 437", {describe_char(ch)})};
            return false;
        }
        // Needed although control characters are already refused: a printable character can map to
        // a reserved byte, as the right arrow U+2192 does to 1Ah.
        if (const char* why = forbidden_text_byte(*byte)) {
            error = {column, port_text_with("character %s cannot be used: %s", {describe_char(ch), why})};
            return false;
        }
        out += static_cast<char>(*byte);
    }
    return true;
}

}  // namespace tools
