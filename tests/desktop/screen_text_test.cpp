// A message of the vemi8 command on the PC's code page 437 screen: German
// and other characters the code page has keep their look, the rest is one
// '?' each, and nothing breaks the screen's lines.
#include <gtest/gtest.h>

#include <string>

#include "desktop/screen_text.h"

namespace {

TEST(ScreenText, CharactersOfTheCodePageKeepTheirLookAndEveryOtherIsOneQuestionMark)
{
    const struct {
        const char* utf8;
        std::string shown;
    } cases[] = {
        {"plain ASCII: /home/x/A8.ZIP", "plain ASCII: /home/x/A8.ZIP"},
        {"l\xC3\xA4sst sich nicht \xC3\xB6"
         "ffnen: Gr\xC3\xBC\xC3\x9F"
         "e \xC3\x84\xC3\x96\xC3\x9C",
         "l\x84sst sich nicht \x94"
         "ffnen: Gr\x81\xE1"
         "e \x8E\x99\x9A"},
        {"\xE2\x80\x9E"
         "vemi-issue build\xE2\x80\x9C",
         "\"vemi-issue build\""},
        {"caf\xC3\xA9 \xE2\x94\x80 \xC2\xB0", "caf\x82 \xC4 \xF8"},
        {"euro \xE2\x82\xAC, emoji \xF0\x9F\x98\x80, kanji \xE6\xBC\xA2", "euro ?, emoji ?, kanji ?"},
        {"line\nend\ttab\x1B", "line?end?tab?"},
        {"cut \xC3", "cut ?"},
        {"stray \x80\xBF and overlong \xC0\xAF", "stray ?? and overlong ??"},
        {"surrogate \xED\xA0\x80", "surrogate ???"},
    };
    for (const auto& c : cases) EXPECT_EQ(for_the_screen(c.utf8), c.shown) << c.utf8;
}

}  // namespace
