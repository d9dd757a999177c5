// Code page 437: the character set of every text and of the font of the issue.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The Unicode character that code page 437 shows for a byte (0 for byte 0).
char32_t cp437_to_unicode(uint8_t byte);

// The byte for a Unicode character, if code page 437 has it. Besides the
// table's own characters this takes the few look-alikes that DOS editors
// used for the same glyph (Greek beta for sharp s, the no-break space).
std::optional<uint8_t> unicode_to_cp437(char32_t ch);

// Why a byte may not stand in a line of the text file, or nullptr when it may.
const char* forbidden_text_byte(uint8_t byte);

struct TextError {
    int column = 0;  // 1-based, in characters
    std::string message;
};

// Converts one line of UTF-8 (without its line end) to code page 437 bytes.
// Fails on bad UTF-8, on characters code page 437 lacks and on the bytes
// that have a fixed role in the text file.
bool utf8_line_to_cp437(std::string_view line, std::string& out, TextError& error);

// Appends a Unicode character to `out` in UTF-8.
void append_utf8(std::string& out, char32_t ch);

// Shows a character for a message: the character itself and its code point.
std::string describe_char(char32_t ch);

}  // namespace tools
