// Typed text to code page 437.
#include <gtest/gtest.h>

#include <cstring>

#include "hosts/shared/text_input.h"
#include "pc/cp437.h"

namespace {

TEST(TextInput, UmlautsAndOtherCharactersBecomeCodePage437)
{
    struct Case {
        const char* utf8;
        uint8_t cp437;
    } cases[] = {
        // \xC2\xA7 is the German keyboard's Shift+3, among the symbols below the space.
        {"a", 'a'},         {"Z", 'Z'},         {"7", '7'},
        {" ", ' '},         {"~", '~'},         {"\xC3\xA4", 0x84},
        {"\xC3\xB6", 0x94}, {"\xC3\xBC", 0x81}, {"\xC3\x9F", 0xE1},
        {"\xC3\x84", 0x8E}, {"\xC3\x96", 0x99}, {"\xC3\x9C", 0x9A},
        {"\xC2\xA7", 0x15}, {"\xC2\xB6", 0x14}, {"\xC3\xA9", 0x82},
        {"\xC2\xB0", 0xF8}, {"\xC2\xB5", 0xE6}, {"\xE2\x94\x80", 0xC4},
        {"ab", 'a'},  // the first character of a longer text
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_to_cp437(c.utf8), c.cp437) << c.utf8;
}

// What has no character of the keyboard BIOS gives 0: control characters
// (they come from the keys), characters outside code page 437 and broken
// UTF-8.
TEST(TextInput, TextWithoutACodePage437CharacterGivesZero)
{
    for (const char* text :
         {"", "\r", "\t", "\x7F", "\xE2\x82\xAC" /* euro */, "\xF0\x9F\x98\x80" /* emoji */, "\xC3" /* cut off */,
          "\xC0\x80" /* overlong 0 */, "\xE0\x80\xAF" /* overlong slash */, "\xFF", "\x80"})
        EXPECT_EQ(utf8_to_cp437(text), 0) << "text of " << std::strlen(text) << " bytes";
    EXPECT_EQ(utf8_to_cp437(nullptr), 0);
}

// Every character of the upper half comes back from the console's own UTF-8.
TEST(TextInput, UpperHalfRoundTripsThroughTheConsoleTable)
{
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char in = static_cast<char>(byte);
        char utf8[8] = {};
        std::size_t n = cp437_to_utf8(&in, 1, utf8, sizeof utf8 - 1);
        ASSERT_GT(n, 0u) << byte;
        EXPECT_EQ(utf8_to_cp437(utf8), byte) << "byte " << byte;
    }
    char house = 0x7F;
    char utf8[8] = {};
    ASSERT_GT(cp437_to_utf8(&house, 1, utf8, sizeof utf8 - 1), 0u);
    EXPECT_EQ(utf8_to_cp437(utf8), 0x7F);
}

}  // namespace
