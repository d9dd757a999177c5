/*
 * Makes UTF-8 titles for print jobs, either from a program's NUL-separated command line or from a
 * text whose encoding is not known beforehand. job_title_of always converts the arguments from
 * code page 437, while utf8_title converts only what printable_utf8 turns down. The conversion
 * goes through the code point table and writes one to three bytes for a character.
 */
#include "print/job_title.h"

#include <cstdint>

#include "pc/cp437_table.h"

namespace {

// Each byte as the character the VGA shows for it, control bytes included
// (0Dh is the note, not a line end): a title is one line of glyphs.
std::string cp437_text(const std::string& bytes)
{
    std::string out;
    for (char c : bytes) {
        const uint16_t code = CP437_CODE_POINTS[static_cast<uint8_t>(c)];
        if (code == 0) continue;  // byte 00h shows nothing
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            // Code point E4h becomes C3h A4h: the top bits go into the lead byte, the low six into
            // the next.
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

// Well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF) of
// printable characters.
bool printable_utf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        uint32_t code = 0;
        // C0h and C1h are left out, as they could only begin an overlong form of an ASCII
        // character.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + static_cast<std::size_t>(more) >= text.size()) return false;
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0u) != 0x80u) return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // The lead byte alone does not rule these out: E0h 80h 80h decodes to 0, and F4h 90h 80h
        // 80h to 110000h, just past the last code point.
        const bool overlong_or_surrogate = more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF));
        const bool out_of_range = more == 3 && (code < 0x10000 || code > 0x10FFFF);
        if (overlong_or_surrogate || out_of_range) return false;
        if (code >= 0x80 && code < 0xA0) return false;  // C1 controls
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

}  // namespace

std::string job_title_of(const std::string& command_line)
{
    std::string arguments;
    std::size_t zero = command_line.find('\0');
    // Starts at the first NUL, so the program's own name is skipped. "prog", "a", "" and "b", each
    // ended by a NUL, give "a b"; the NUL at the very end starts no further argument.
    while (zero != std::string::npos && zero + 1 < command_line.size()) {
        const std::size_t next = command_line.find('\0', zero + 1);
        const std::string arg =
            command_line.substr(zero + 1, next == std::string::npos ? std::string::npos : next - zero - 1);
        if (!arg.empty()) arguments += (arguments.empty() ? "" : " ") + arg;
        zero = next;
    }
    // Cut while still one byte a character; after the conversion a cut could split a UTF-8
    // sequence. The title itself may therefore be longer than this limit.
    if (arguments.size() > JOB_TITLE_ARGUMENT_BYTES) arguments.resize(JOB_TITLE_ARGUMENT_BYTES);
    return arguments.empty() ? std::string("vemi8") : "vemi8: " + cp437_text(arguments);
}

std::string utf8_title(const std::string& text)
{
    return printable_utf8(text) ? text : cp437_text(text);
}
