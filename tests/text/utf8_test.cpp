/*
 * Checks decode_utf8 against a table of whole texts and at chosen places inside one text. The
 * function returns the number of bytes a character takes, 0 for none, and hands the code point
 * over through a reference. The table covers both edges of each length, and on refusal the tests
 * also require the reference to be left alone.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// `bytes` is a view because two cases hold a NUL: built from a plain literal, the view would stop
// there, so those give their length.
struct Utf8Case {
    const char* what;
    std::string_view bytes;
    std::size_t length;  // 0: no character
    char32_t code_point;
};

// Each case is the whole text, read from its first byte.
constexpr Utf8Case utf8_cases[] = {
    {"ASCII", "A", 1, U'A'},
    {"NUL is a character", std::string_view("\0", 1), 1, 0},
    {"two bytes, smallest", "\xC2\x80", 2, 0x80},
    {"two bytes, umlaut", "\xC3\xA4x", 2, 0xE4},
    {"two bytes, largest", "\xDF\xBF", 2, 0x7FF},
    {"three bytes, smallest", "\xE0\xA0\x80", 3, 0x800},
    {"three bytes, house sign", "\xE2\x8C\x82", 3, 0x2302},
    {"three bytes, before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
    {"three bytes, after the surrogates", "\xEE\x80\x80", 3, 0xE000},
    {"three bytes, largest", "\xEF\xBF\xBF", 3, 0xFFFF},
    {"four bytes, smallest", "\xF0\x90\x80\x80", 4, 0x10000},
    {"four bytes, largest", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"four bytes, beyond 10FFFFh", "\xF4\x90\x80\x80", 0, 0},
    {"four bytes, lead F5h", "\xF5\x80\x80\x80", 0, 0},
    {"overlong two-byte NUL", "\xC0\x80", 0, 0},
    {"overlong two-byte slash", "\xC1\xAF", 0, 0},
    {"overlong three bytes", "\xE0\x9F\xBF", 0, 0},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, 0},
    {"surrogate, first", "\xED\xA0\x80", 0, 0},
    {"surrogate, last", "\xED\xBF\xBF", 0, 0},
    {"stray continuation byte", "\x80", 0, 0},
    {"lead byte F8h", "\xF8\x88\x80\x80\x80", 0, 0},
    {"lead byte FFh", "\xFF", 0, 0},
    {"two bytes, cut short by the end", "\xC3", 0, 0},
    {"three bytes, cut short by the end", "\xE2\x8C", 0, 0},
    {"four bytes, cut short by the end", "\xF0\x90\x80", 0, 0},
    {"two bytes, second not a continuation", "\xC3\x41", 0, 0},
    {"three bytes, third not a continuation", "\xE2\x8C\x41", 0, 0},
    {"four bytes, cut by a NUL", std::string_view("\xF0\x90\0\x80", 4), 0, 0},
    {"empty", "", 0, 0},
};

TEST(Utf8, DecodesShortestFormsAndRefusesEverythingElse)
{
    for (const Utf8Case& c : utf8_cases) {
        // No case expects '?', so a refused text that still wrote a code point would show in the
        // second check.
        char32_t code_point = U'?';
        EXPECT_EQ(decode_utf8(c.bytes, 0, code_point), c.length) << c.what;
        EXPECT_EQ(code_point, c.length != 0 ? c.code_point : U'?') << c.what;
    }
}

TEST(Utf8, ReadsFromTheGivenPlaceAndNeverPastTheEnd)
{
    // A character at the very end, one cut by the end of the view although
    // the bytes behind it would complete it, and a place past the end.
    constexpr std::string_view text = "a\xC3\xA4\xE2\x8C\x82";
    char32_t code_point = 0;
    // Bytes 1 and 2 are C3h A4h: 3 shifted left by 6, plus 24h, gives E4h. The house sign follows
    // in bytes 3 to 5.
    EXPECT_EQ(decode_utf8(text, 1, code_point), 2u);
    EXPECT_EQ(code_point, 0xE4u);
    EXPECT_EQ(decode_utf8(text, 3, code_point), 3u);
    EXPECT_EQ(code_point, 0x2302u);
    // The view ends after E2h 8Ch, while 82h still lies behind it in the same array; a decoder
    // that ignored the view's size would return 3.
    EXPECT_EQ(decode_utf8(text.substr(0, 5), 3, code_point), 0u);
    EXPECT_EQ(decode_utf8(text, 2, code_point), 0u);  // inside the umlaut
    EXPECT_EQ(decode_utf8(text, text.size(), code_point), 0u);
    // The text has 6 bytes, so this asks for place 13; the call before it asks for place 6, just
    // behind the last byte.
    EXPECT_EQ(decode_utf8(text, text.size() + 7, code_point), 0u);
}

}  // namespace
