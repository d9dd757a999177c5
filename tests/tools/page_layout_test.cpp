// The checker's view of the reader's pages: which breaks it warns of, on
// which line and page, and the mark that silences a warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/page_layout.h"
#include "tools_fixture.h"

namespace {

using tools::Findings;

// An article of `count` lines of body text with `at` replacing some of them
// (article line index, text in code page 437).
std::vector<std::string> article(int count, const std::vector<std::pair<int, std::string>>& at)
{
    // The filler draws no warning of its own, as the 28-line case without replacements shows, so
    // what a case finds comes from its length and the lines it puts in.
    std::vector<std::string> lines(static_cast<std::size_t>(count), "Ein Satz, der weitergeht und nicht endet");
    for (const auto& [i, text] : at) lines[static_cast<std::size_t>(i)] = text;
    return lines;
}

struct LayoutCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // "LINE: warning: message part", source line = article line + 1
};

// Pieces of a double-line frame in code page 437 bytes, each four cells wide.
const std::string BOX_TOP = "\xC9\xCD\xCD\xBB", BOX_SIDE = "\xBA  \xBA", BOX_BOTTOM = "\xC8\xCD\xCD\xBC";

std::vector<LayoutCase> layout_cases()
{
    return {
        {"a coloured heading in the last row",
         article(40, {{23, ""}, {24, "^3Verbotene Zeichen"}, {25, ""}}),
         {"25: warning: heading in the last row of page 1; its text begins on page 2"}},
        {"a heading with only an empty row below it",
         article(60, {{47, ""}, {48, "^36. Testen"}, {49, ""}}),
         {"49: warning: heading at the foot of page 2; its text begins on page 3"}},
        {"a heading ending in ':' above its figures",
         article(40, {{23, ""}, {24, "Zahlen des Jahres:"}}),
         {"25: warning: heading in the last row of page 1"}},
        {"an underlined heading between rules",
         article(40, {{21, ""}, {22, "\xC4\xC4\xC4\xC4"}, {23, "^3Nachwort"}, {24, "\xC4\xC4\xC4\xC4"}, {25, ""}}),
         {"24: warning: heading at the foot of page 1"}},
        {"a heading at the article's end strands nothing", article(25, {{23, ""}, {24, "^3Ende"}}), {}},
        {"a plain sentence in the last row is no heading",
         article(40, {{23, ""}, {24, "Ein Satz, der weitergeht."}}),
         {}},
        {"a box cut by the break",
         article(40, {{23, BOX_TOP}, {24, BOX_SIDE}, {25, BOX_BOTTOM}}),
         {"25: warning: box frame cut by the break between page 1 and page 2"}},
        {"a box closed above the break and one opened below it",
         article(40, {{22, BOX_TOP}, {23, BOX_SIDE}, {24, BOX_BOTTOM}, {25, BOX_TOP}, {26, BOX_BOTTOM}}),
         {}},
        {"a last page of one line", article(51, {}), {"51: warning: the last page, page 3, holds only 1 line"}},
        {"a last page of two lines", article(27, {}), {"26: warning: the last page, page 2, holds only 2 lines"}},
        {"a last page of three lines, and a one-page article of two", article(28, {}), {}},
        {"a short article of two lines", article(2, {}), {}},
        {"the meant mark silences the warning of its line only",
         article(51, {{23, ""}, {24, "^3Verbotene Zeichen^00"}, {50, "Schluss.^00"}}),
         {}},
        {"a mark inside verbatim mode is text, not a mark",
         article(51, {{50, "^01Schluss.^00"}}),
         {"51: warning: the last page, page 3, holds only 1 line"}},
    };
}

TEST(PageLayout, WarnsOfBadBreaksAtTheirLineAndPage)
{
    for (const auto& c : layout_cases()) {
        Findings f;
        tools::check_page_layout(c.lines, "articles/TEST0000.txt", 1, "", f);
        const std::string got = tools_test::describe(f);
        // The count is compared as well as the texts, so an extra warning fails the case. For an
        // empty list this is the check that nothing was found.
        EXPECT_EQ(f.list.size(), c.expected.size()) << c.what << "\n" << got;
        for (const auto& e : c.expected)
            EXPECT_NE(got.find("articles/TEST0000.txt:" + e), std::string::npos) << c.what << "\n" << got;
        for (const auto& finding : f.list) EXPECT_EQ(finding.severity, tools::Severity::warning) << c.what;
    }
}

TEST(PageLayout, PagesAsTheReaderNumbersThem)
{
    const std::pair<long, int> cases[] = {{0, 1}, {24, 1}, {25, 2}, {477, 20}, {599, 24}, {600, 25}};
    // Lines count from 0 and pages from 1, with 25 lines to a page: 24 / 25 is 0, so page 1, and
    // 477 / 25 is 19, so page 20.
    for (const auto& [line, page] : cases) EXPECT_EQ(tools::reader_page_of(line), page) << line;
}

TEST(PageLayout, TitlesThatShowNothing)
{
    const std::pair<const char*, bool> cases[] = {{"", true},        {"   ", true},    {"^3", true},
                                                  {"^3  ^5 ", true}, {"^01^3", false}, {"Vorwort", false}};
    // Colour codes and spaces show nothing, but ^01 turns verbatim mode on, so the ^3 after it is
    // drawn as text and the title is not empty.
    for (const auto& [title, empty] : cases) EXPECT_EQ(tools::title_shows_nothing(title), empty) << title;
}

}  // namespace
