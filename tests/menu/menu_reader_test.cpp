// Choosing an entry: the reader started with the entry's name, and the menu
// back on the same page afterwards, also when the reader fails.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "menu_issue.h"

namespace {

// The menu reads keys from the keyboard port: a key pressed right after
// another one, or right after a mouse move, needs a short pause ("sleep 30"),
// or the menu sees one long press, or takes the key before it has polled the
// mouse's new place.
const std::string START =
    "wait-mode 0x101 10000\n"
    "wait-stable 300 10000\n"
    "key space\n"
    "wait-stable 300 10000\n";
const std::string CLOSING_SIGN_OFF = "VEMi-MaGSYSTEM 2.0 vom Vemi-Team - System jetzt offline.\n";

// The top line of list row r, plus a few pixels.
std::string row_y(int r)
{
    return std::to_string(271 + 16 * r + 4);
}

void expect_page(const Snapshot& s, int first, int entry_count)
{
    for (int row = 0; row < 24; ++row) {
        const int i = first + row;
        EXPECT_EQ(drawn_cells(s, row), i < entry_count ? numbered_entry_cells(i) : 0) << "row " << row;
        if (i < entry_count) {
            EXPECT_EQ(first_cell_colour(s, row), numbered_entry_colour(i)) << "row " << row;
        }
    }
}

void expect_rebuilt_screen(const Snapshot& s)
{
    ASSERT_EQ(s.width, 640);
    EXPECT_EQ(s.at(320, 0), VISIBLE_HEADER_COLOUR);  // display start 191 again
    EXPECT_EQ(s.at(320, visible_row(660)), BUTTON_BAR_COLOUR);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(s.blue(i), 0) << "colour " << i;
    }
    EXPECT_GT(s.blue(100), 0);
}

// On the second page: an '@' entry is not opened, an entry without a name
// starts the reader without an argument, a named one with its name; after
// each the same page is back and the pointer where it was.
TEST(Reader, ReaderGetsTheNameAndTheSamePageComesBack)
{
    std::vector<Entry> entries = numbered_entries(30);
    entries[27].name = "@info27";
    entries[28].name = "";
    MenuIssue issue;
    issue.write_issue(entries);
    const MenuRun run = issue.run(START +
                                  "key page-down\nwait-stable 200 10000\n"
                                  "mouse 8 " + row_y(3) + "\nclick left\nsleep 30\nkey enter\n"
                                  "wait-stable 200 10000\n"
                                  "snap after_at.png\n"
                                  "mouse 8 " + row_y(4) + "\nsleep 30\nkey space\n"
                                  "wait-stable 300 10000\n"
                                  "mouse 8 " + row_y(2) + "\nclick left\n"
                                  "wait-stable 300 10000\n"
                                  "snap back.png\n"
                                  "key up\n"
                                  "wait-stable 200 10000\n"
                                  "snap moved.png\n"
                                  "key escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> expected = {"argc=0", "argc=1 [ARTI0026]"};
    EXPECT_EQ(issue.reader_calls(), expected);

    const Snapshot after_at = issue.snap("after_at.png");
    EXPECT_TRUE(pointer_drawn_at(after_at, 8, 271 + 16 * 3 + 4));  // no rebuild: the pointer stays drawn

    const Snapshot back = issue.snap("back.png");
    expect_rebuilt_screen(back);
    expect_page(back, 24, 30);

    // Cursor up moves the pointer from the place of the choice, and the
    // title under that place is put back.
    const Snapshot moved = issue.snap("moved.png");
    const int chosen_y = 271 + 16 * 2 + 4;
    EXPECT_TRUE(pointer_drawn_at(moved, 8, chosen_y - 16));
    EXPECT_EQ(moved.at(12, visible_row(chosen_y + 19)), numbered_entry_colour(27));
    expect_page(moved, 24, 30);
}

// Escape held from the reader into the menu: the key that ended the reader
// does not end the menu as well. The stand-in reader takes three seconds,
// so that the key goes down while it runs (the text mode it is started in).
TEST(Reader, AKeyHeldThroughTheReadersEndDoesNotActInTheMenu)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    {
        std::ofstream reader(issue.path("vemi8.-1-"), std::ios::trunc);
        reader << "#!/bin/sh\necho ran >> reader_calls.txt\nsleep 3\n";
    }
    const MenuRun run = issue.run(START +
                                  "mouse 300 " + row_y(0) + "\nclick left\n"
                                  "wait-mode 3 10000\n"
                                  "key-down escape\n"
                                  "wait-mode 0x101 20000\n"
                                  "wait-stable 300 10000\n"
                                  "key-up escape\n"
                                  "wait-stable 300 10000\n"
                                  "key page-down\n"
                                  "wait-stable 200 10000\n"
                                  "snap second.png\n"
                                  "key escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(issue.reader_calls(), std::vector<std::string>{"ran"});
    expect_page(issue.snap("second.png"), 24, 30);
}

struct FailingReaderCase {
    ReaderKind kind;
    const char* name;
};

class ReaderFailing : public testing::TestWithParam<FailingReaderCase> {};

// A reader that cannot be started, or that crashes, leaves the menu working.
TEST_P(ReaderFailing, MenuRebuildsAndGoesOn)
{
    MenuIssue issue;
    issue.write_issue(numbered_entries(30));
    issue.write_reader(GetParam().kind);
    const MenuRun run = issue.run(START +
                                  "mouse 300 " + row_y(0) + "\nclick left\n"
                                  "wait-stable 300 10000\n"
                                  "snap back.png\n"
                                  "key page-down\n"
                                  "wait-stable 200 10000\n"
                                  "snap second.png\n"
                                  "key escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(CLOSING_SIGN_OFF), std::string::npos) << run.out;
    if (GetParam().kind == ReaderKind::crashes) {
        const std::vector<std::string> expected = {"crashed"};
        EXPECT_EQ(issue.reader_calls(), expected);
    }
    const Snapshot back = issue.snap("back.png");
    expect_rebuilt_screen(back);
    expect_page(back, 0, 30);
    expect_page(issue.snap("second.png"), 24, 30);
}

INSTANTIATE_TEST_SUITE_P(, ReaderFailing,
                         testing::Values(FailingReaderCase{ReaderKind::missing, "missing"},
                                         FailingReaderCase{ReaderKind::crashes, "crashes"}),
                         [](const testing::TestParamInfo<FailingReaderCase>& param_info) {
                             return param_info.param.name;
                         });

}  // namespace
