// Code page 437 both ways, the refusal of what a text file cannot hold, and
// the UTF-8 of the labels drawn into the pictures.
#include <gtest/gtest.h>

#include "tools/cp437.h"
#include "tools/draw_raster.h"

namespace {

TEST(Cp437, EveryByteComesBackFromItsCharacter)
{
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // Byte 0 is left out.
    for (int b = 1; b < 256; ++b) {
        const auto back = tools::unicode_to_cp437(tools::cp437_to_unicode(static_cast<uint8_t>(b)));
        // Stops the test here, since reading an empty optional below would be undefined.
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
}

TEST(Cp437, GermanLettersAndMarkers)
{
    struct Case {
        const char* utf8;
        const char* bytes;
    };
    const Case cases[] = {
        {"\u00E4\u00F6\u00FC\u00DF", "\x84\x94\x81\xE1"},
        {"\u00C4\u00D6\u00DC", "\x8E\x99\x9A"},
        {"\u03B2", "\xE1"},  // beta, drawn as sharp s
        {"\u00B05 Farbe",
         "\xF8"
         "5 Farbe"},  // the degree sign is the F8h marker
        {"\u2550\u2551\u2554", "\xCD\xBA\xC9"},
        {"^3Titel", "^3Titel"},
        {"\xEF\xBB\xBFmit BOM", "mit BOM"},
    };
    for (const Case& c : cases) {
        std::string out;
        tools::TextError err;
        ASSERT_TRUE(tools::utf8_line_to_cp437(c.utf8, out, err)) << c.utf8 << ": " << err.message;
        EXPECT_EQ(out, c.bytes) << c.utf8;
    }
}

TEST(Cp437, RefusesWithColumn)
{
    struct Case {
        const char* utf8;
        int column;
        const char* part;
    };
    // Columns count characters from 1, not bytes: two a-umlauts take four bytes, yet the dash
    // after them is at column 3. The arrow, U+25D9, the note and the square do exist in the code
    // page, but their bytes are refused.
    const Case cases[] = {
        {"ab\u20AC", 3, "not in code page 437"},
        {"\u00E4\u00E4\u2014", 3, "U+2014"},
        {"x\u2192", 2, "1Ah"},
        {"x\u25D9", 2, "0Ah"},
        {"\u266A", 1, "0Dh"},
        {"\u25A0", 1, "FEh"},
        {"a\x01", 2, "control character"},
        {"\xFF", 1, "invalid UTF-8"},
        {"\xC0\x80", 1, "invalid UTF-8"},  // an overlong NUL
        {"\xE2\x82", 1, "invalid UTF-8"},
    };
    for (const Case& c : cases) {
        std::string out;
        tools::TextError err;
        EXPECT_FALSE(tools::utf8_line_to_cp437(c.utf8, out, err)) << c.utf8;
        EXPECT_EQ(err.column, c.column) << c.utf8;
        EXPECT_NE(err.message.find(c.part), std::string::npos) << c.utf8 << ": " << err.message;
    }
}

}  // namespace

// The labels drawn into the pictures: each byte that starts no character is
// one replacement sign, and the characters after it are read as they stand.
TEST(DrawRaster, LabelsKeepTheirCharactersAndMarkBadBytes)
{
    struct Case {
        const char* utf8;
        std::u32string characters;
    };
    const Case cases[] = {
        {"Gr\u00FC\u00DFe \u2302", U"Gr\u00FC\u00DFe \u2302"},
        {"a\xC3", U"a\uFFFD"},                      // cut short at the end
        {"\xE2\x8C\x62", U"\uFFFD\uFFFDb"},         // cut short by a letter
        {"\xC0\xAFx", U"\uFFFD\uFFFDx"},            // an overlong slash
        {"\xED\xA0\x80!", U"\uFFFD\uFFFD\uFFFD!"},  // a surrogate half
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tools::utf8_to_u32(c.utf8), c.characters) << c.utf8;
        EXPECT_EQ(tools::text_width(c.utf8, 2), static_cast<int>(c.characters.size()) * 16) << c.utf8;
    }
}
