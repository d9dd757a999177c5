// Cells that a marked-up line takes, by the rule the menu and the reader draw with.
#include <gtest/gtest.h>

#include "tools/markup_cells.h"

namespace {

TEST(MarkupCells, CodesTakeNoCell)
{
    struct Case {
        const char* line;
        int cells;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {"^3abc", 3},
        {"\xF8"
         "5abc",
         3},
        {"^00abc", 3},    // verbatim off: nothing drawn
        {"^01^5^00", 2},  // '^' and '5' shown in verbatim mode
        {"^01\xF8"
         "3x^00y",
         4},          // F8h, '3', 'x', then 'y'
        {"^02x", 2},  // '^0' is a colour code, '2' is text
        {"abc^", 3},  // a last marker ends the line
        {"^", 0},
        {"^2Titel^01 ^5 ^00Ende", 13},
    };
    for (const Case& c : cases) EXPECT_EQ(tools::count_marked_cells(c.line), c.cells) << c.line;
}

}  // namespace
