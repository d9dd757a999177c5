// The menu run end to end under the headless host: title screen, opening
// effect, pages, paging by keys and buttons, and the end.
#include <gtest/gtest.h>

#include <string>

#include "menu_issue.h"

namespace {

// Waits for the title screen and leaves it with Space; the menu then waits in
// its browsing loop with the pointer at (0, 192), not yet drawn.
// The menu reads keys from the keyboard port: a key pressed right after
// another one, or right after a mouse move, needs a short pause ("sleep 30"),
// or the menu sees one long press, or takes the key before it has polled the
// mouse's new place.
const std::string START =
    "wait-mode 0x101 10000\n"
    "wait-stable 300 10000\n"
    "key space\n"
    "wait-stable 300 10000\n";
const std::string END = "key escape\n";

const std::string START_MESSAGE = "PixelKrempel Vovozuv Adozuda 9.5beta >LAMERZ' CHOICE!< loading...\n";
const std::string CLOSING_MESSAGE =
    "PS: Ihr glaubt doch nicht im Ernst, dieses fantastische Mag w\xC3\xA4re mit einem\n"
    "Diskmag-Creator erstellt worden? ;)\n\n"
    "VEMi-MaGSYSTEM 2.0 vom Vemi-Team - System jetzt offline.\n";

// Rows 0-23 show entries first to first + 23, as far as there are entries.
void expect_page(const Snapshot& s, int first, int entry_count)
{
    for (int row = 0; row < 24; ++row) {
        const int i = first + row;
        if (i < entry_count) {
            EXPECT_EQ(drawn_cells(s, row), numbered_entry_cells(i)) << "row " << row;
            EXPECT_EQ(first_cell_colour(s, row), numbered_entry_colour(i)) << "row " << row;
        } else {
            EXPECT_EQ(drawn_cells(s, row), 0) << "row " << row;
        }
    }
}

// The list area (video-memory lines 271-653) of two snapshots is the same.
bool same_list_area(const Snapshot& a, const Snapshot& b)
{
    for (int y = 271; y <= 653; ++y) {
        for (int x = 0; x < 640; ++x) {
            if (a.at(x, visible_row(y)) != b.at(x, visible_row(y))) {
                return false;
            }
        }
    }
    return true;
}

void expect_normal_end(const MenuRun& run)
{
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(START_MESSAGE, 0), 0u) << run.out;
    EXPECT_NE(run.out.find(CLOSING_MESSAGE), std::string::npos) << run.out;
}

TEST(Browsing, TitleScreenThenOpeningEffectThenFirstPage)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    const MenuRun run = issue.run(
        "wait-mode 0x101 10000\n"
        "wait-stable 300 10000\n"
        "snap title.png\n"
        "key space\n"
        "wait-stable 300 10000\n"
        "snap page.png\n"
        + END);
    expect_normal_end(run);

    // The title screen shows the picture from video-memory line 0, in its own colours.
    const Snapshot title = issue.snap("title.png");
    ASSERT_EQ(title.width, 640);
    ASSERT_EQ(title.height, 480);
    EXPECT_EQ(title.at(320, 0), HIDDEN_HEADER_COLOUR);
    EXPECT_EQ(title.at(320, 200), VISIBLE_HEADER_COLOUR);
    EXPECT_EQ(title.at(320, 479), LIST_BACKGROUND_COLOUR);
    EXPECT_GT(title.blue(33), 0);

    // After the effect the screen starts at line 191, the list area is black
    // but for the titles, the button bar is at line 654, and colours 0-63
    // have lost their blue.
    const Snapshot page = issue.snap("page.png");
    for (int y = 191; y <= 270; ++y) {
        ASSERT_EQ(page.at(320, visible_row(y)), VISIBLE_HEADER_COLOUR) << "line " << y;
    }
    for (int y = 271; y <= 653; ++y) {
        for (int x = 8 * 40; x < 640; ++x) {
            ASSERT_EQ(page.at(x, visible_row(y)), 0) << "x " << x << " line " << y;
        }
    }
    for (int y = 654; y <= 669; ++y) {
        ASSERT_EQ(page.at(320, visible_row(y)), BUTTON_BAR_COLOUR) << "line " << y;
    }
    for (int i = 0; i < 256; ++i) {
        if (i < 64) {
            EXPECT_EQ(page.blue(i), 0) << "colour " << i;
        } else {
            EXPECT_GT(page.blue(i), 0) << "colour " << i;
        }
    }
    expect_page(page, 0, 30);
    // The pointer is first drawn when it first moves.
    EXPECT_FALSE(pointer_drawn_at(page, 0, 192));
}

struct SinglePageCase {
    int entries;
    const char* name;
};

class BrowsingSinglePage : public testing::TestWithParam<SinglePageCase> {};

// Next and previous page, by key and by button, do nothing on a single page,
// and neither does choosing a row without an entry.
TEST_P(BrowsingSinglePage, PagingAndEmptyRowsDoNothing)
{
    const int count = GetParam().entries;
    MenuIssue issue;
    issue.write_issue(numbered_entries(count));
    const MenuRun run = issue.run(START +
                                  "snap before.png\n"
                                  "key page-down\nwait-stable 200 10000\nsnap after_next.png\n"
                                  "key right\nsleep 30\nkey page-up\nsleep 30\nkey left\nsleep 30\n"
                                  "mouse 600 660\nclick left\n"
                                  "mouse 20 660\nclick left\n"
                                  "mouse 300 660\nsleep 30\nkey enter\n"     // list row 24
                                  "mouse 300 560\nclick left\n" // list row 18
                                  "wait-stable 300 10000\n"
                                  "mouse 300 200\n"
                                  "wait-stable 200 10000\n"
                                  "snap after.png\n" +
                                  END);
    expect_normal_end(run);
    const Snapshot before = issue.snap("before.png");
    const Snapshot after = issue.snap("after.png");
    expect_page(before, 0, count);
    EXPECT_TRUE(same_list_area(before, issue.snap("after_next.png"))) << "the next page was offered";
    EXPECT_TRUE(same_list_area(before, after));
    if (count <= 18) {
        EXPECT_TRUE(issue.reader_calls().empty());
    } else {
        ASSERT_EQ(issue.reader_calls().size(), 1u);  // row 18 holds an entry
        EXPECT_EQ(issue.reader_calls()[0], "argc=1 [ARTI0018]");
    }
}

INSTANTIATE_TEST_SUITE_P(, BrowsingSinglePage, testing::Values(SinglePageCase{10, "ten"}, SinglePageCase{24, "full"}),
                         [](const testing::TestParamInfo<SinglePageCase>& param_info) {
                             return param_info.param.name;
                         });

// 25 entries: the second page holds entry 24 alone. Paging by key puts the
// pointer on the page button of that direction and keeps its y; the pixels
// under it come from the new page.
TEST(Browsing, PagingByKeysMovesThePointerToThePageButton)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(25));
    const MenuRun run = issue.run(START +
                                  "mouse 8 400\n"
                                  "wait-stable 200 10000\n"
                                  "key right\n"
                                  "wait-stable 200 10000\n"
                                  "snap second.png\n"
                                  "key page-down\n"
                                  "wait-stable 200 10000\n"
                                  "snap still_second.png\n"
                                  "key left\n"
                                  "wait-stable 200 10000\n"
                                  "snap first.png\n" +
                                  END);
    expect_normal_end(run);

    const Snapshot second = issue.snap("second.png");
    expect_page(second, 24, 25);
    EXPECT_TRUE(pointer_drawn_at(second, 601, 400));
    // Where the pointer was, the empty rows of the new page show, not the old titles.
    for (int y = 400; y < 420; ++y) {
        for (int x = 8; x < 18; ++x) {
            ASSERT_EQ(second.at(x, visible_row(y)), 0) << "x " << x << " line " << y;
        }
    }

    const Snapshot still_second = issue.snap("still_second.png");
    EXPECT_TRUE(same_list_area(second, still_second));

    const Snapshot first = issue.snap("first.png");
    expect_page(first, 0, 25);
    EXPECT_TRUE(pointer_drawn_at(first, 30, 400));
    EXPECT_FALSE(pointer_drawn_at(first, 601, 400));
}

// Once the pointer has left the page button that a key put it on, the whole
// screen is the same as after turning the page by the button itself: no
// pixel of the old page stays behind where the pointer was or beside the
// button.
TEST(Browsing, PageTurnedByKeyLeavesNothingBehindTheLeavingPointer)
{
    const auto turn_then_leave = [](const std::string& turn) {
        MenuIssue issue;
        issue.write_issue(numbered_entries(48));
        const MenuRun run = issue.run(START + "mouse 8 300\nwait-stable 200 10000\n" + turn +
                                      "wait-stable 200 10000\n"
                                      "mouse 320 200\n"
                                      "wait-stable 200 10000\n"
                                      "snap left.png\n" +
                                      END);
        expect_normal_end(run);
        return issue.snap("left.png");
    };
    const Snapshot by_key = turn_then_leave("key page-down\n");
    const Snapshot by_button = turn_then_leave("mouse 600 660\nclick left\n");
    expect_page(by_key, 24, 48);
    ASSERT_EQ(by_key.pixels.size(), by_button.pixels.size());
    int differing = 0;
    for (std::size_t i = 0; i < by_key.pixels.size(); ++i) differing += by_key.pixels[i] != by_button.pixels[i];
    EXPECT_EQ(differing, 0) << "pixels that differ between the page turned by key and by button";
}

// A page turn clears the list's lines 271-655 (the last of them is the
// button bar's top line) and draws 24 entries: wherever the pointer stood
// when the key turned the page (in the list, in its last row reaching into
// the button bar, on the bar), once it has left, the bar (lines 656-669) shows
// its own colour, and no 25th entry lies on it.
TEST(Browsing, PageTurnedByKeyLeavesTheButtonBarAsItWas)
{
    for (const int pointer_y : {300, 645, 660}) {
        SCOPED_TRACE("pointer at line " + std::to_string(pointer_y));
        MenuIssue issue;
        issue.write_issue(numbered_entries(50));
        const MenuRun run = issue.run(START +
                                      "mouse 320 230\n"
                                      "wait-stable 200 10000\n"
                                      "snap before.png\n"
                                      "mouse 8 " +
                                      std::to_string(pointer_y) +
                                      "\n"
                                      "wait-stable 200 10000\n"
                                      "key page-down\n"
                                      "wait-stable 200 10000\n"
                                      "mouse 320 230\n"
                                      "wait-stable 200 10000\n"
                                      "snap after.png\n" +
                                      END);
        expect_normal_end(run);
        const Snapshot before = issue.snap("before.png");
        const Snapshot after = issue.snap("after.png");
        expect_page(after, 24, 50);
        // The fixture's bar is one colour; the first page drawn leaves it so too.
        const auto not_bar = [](const Snapshot& s) {
            int count = 0;
            for (int y = 656; y <= 669; ++y)
                for (int x = 0; x < 640; ++x) count += s.at(x, visible_row(y)) != BUTTON_BAR_COLOUR;
            return count;
        };
        EXPECT_EQ(not_bar(before), 0) << "pixels on the button bar before the page turn";
        EXPECT_EQ(not_bar(after), 0) << "pixels on the button bar after the page turn";
        int uncleared = 0;
        for (int x = 320; x < 640; ++x) uncleared += after.at(x, visible_row(655)) != 0;
        EXPECT_EQ(uncleared, 0) << "pixels of line 655 right of the pointer's column that the turn did not clear";
    }
}

// The page buttons' zones, at their outermost pixels.
TEST(Browsing, PagingByButtons)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    const MenuRun run = issue.run(START +
                                  "mouse 588 654\nclick left\n"
                                  "wait-stable 200 10000\n"
                                  "snap second.png\n"
                                  "mouse 51 669\nclick left\n"
                                  "wait-stable 200 10000\n"
                                  "snap first.png\n"
                                  "mouse 52 669\nclick left\n"
                                  "mouse 587 654\nclick left\n"
                                  "wait-stable 200 10000\n"
                                  "snap outside.png\n" +
                                  END);
    expect_normal_end(run);
    const Snapshot second = issue.snap("second.png");
    expect_page(second, 24, 30);
    EXPECT_TRUE(pointer_drawn_at(second, 588, 654));
    const Snapshot first = issue.snap("first.png");
    expect_page(first, 0, 30);
    expect_page(issue.snap("outside.png"), 0, 30);
}

// Enter or Space with the pointer on the button bar take rows 24 and 25.
TEST(Browsing, EnterOnTheButtonBarOpensTheEntriesBelowThePage)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(50));
    const MenuRun run = issue.run(START +
                                  "mouse 300 660\nsleep 30\nkey enter\n"
                                  "wait-stable 300 10000\n"
                                  "mouse 300 671\nsleep 30\nkey space\n"
                                  "wait-stable 300 10000\n"
                                  "snap back.png\n" +
                                  END);
    expect_normal_end(run);
    const std::vector<std::string> expected = {"argc=1 [ARTI0024]", "argc=1 [ARTI0025]"};
    EXPECT_EQ(issue.reader_calls(), expected);
    expect_page(issue.snap("back.png"), 0, 50);
}

// Cursor down from the top stops at y 654, in list row 23.
TEST(Browsing, CursorDownStopsOnTheButtonBarsTopLine)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    std::string downs;
    for (int i = 0; i < 31; ++i) {
        downs += "key down\nsleep 30\n";
    }
    const MenuRun run = issue.run(START + downs +
                                  "wait-stable 200 10000\n"
                                  "snap bottom.png\n"
                                  "key enter\n"
                                  "wait-stable 300 10000\n" +
                                  END);
    expect_normal_end(run);
    const Snapshot bottom = issue.snap("bottom.png");
    EXPECT_TRUE(pointer_drawn_at(bottom, 0, 654));
    EXPECT_NE(bottom.at(5, visible_row(653)), POINTER_COLOUR);
    const std::vector<std::string> expected = {"argc=1 [ARTI0023]"};
    EXPECT_EQ(issue.reader_calls(), expected);
}

// A right button that ended the title screen and is still held does not end the menu.
TEST(Browsing, RightClickOnTheTitleScreenDoesNotEndTheMenu)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    const MenuRun run = issue.run(
        "wait-mode 0x101 10000\n"
        "wait-stable 300 10000\n"
        "button right down\n"
        "wait-stable 300 10000\n"
        "button right up\n"
        "sleep 50\n"
        "key page-down\n"
        "wait-stable 200 10000\n"
        "snap second.png\n"
        + END);
    expect_normal_end(run);
    const Snapshot second = issue.snap("second.png");
    ASSERT_EQ(second.width, 640);
    expect_page(second, 24, 30);
}

// A key held acts once: the menu waits for its release. Escape ends the menu
// only when it is released.
TEST(Browsing, HeldKeysActOnce)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(50));
    const MenuRun run = issue.run(START +
                                  "key-down page-down\nsleep 400\nkey-up page-down\nsleep 30\n"
                                  "key-down down\nsleep 400\nkey-up down\nsleep 30\n"
                                  "wait-stable 200 10000\n"
                                  "snap held.png\n"
                                  "key-down escape\nsleep 400\n"
                                  "snap escape_held.png\n"
                                  "key-up escape\n"
                                  "wait-mode 3 10000\n");
    expect_normal_end(run);
    const Snapshot held = issue.snap("held.png");
    expect_page(held, 24, 50);
    EXPECT_TRUE(pointer_drawn_at(held, 601, 192 + 16));
    const Snapshot escape_held = issue.snap("escape_held.png");
    ASSERT_EQ(escape_held.width, 640);
    expect_page(escape_held, 24, 50);
}

struct EndCase {
    const char* command;
    const char* name;
};

class BrowsingEnd : public testing::TestWithParam<EndCase> {};

// Escape and the right button end the menu on any page: fade-out, text mode,
// the closing message.
TEST_P(BrowsingEnd, EndsWithTheClosingMessage)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    const MenuRun run =
        issue.run(START + "key page-down\nwait-stable 200 10000\n" + GetParam().command + "\nwait-mode 3 10000\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind(START_MESSAGE, 0), 0u) << run.out;
    const std::size_t closing = run.out.find(CLOSING_MESSAGE);
    ASSERT_NE(closing, std::string::npos) << run.out;
    EXPECT_EQ(closing + CLOSING_MESSAGE.size(), run.out.size()) << "nothing after the sign-off";
}

INSTANTIATE_TEST_SUITE_P(, BrowsingEnd,
                         testing::Values(EndCase{"key escape", "escape"}, EndCase{"click right", "right_button"}),
                         [](const testing::TestParamInfo<EndCase>& param_info) { return param_info.param.name; });

}  // namespace
