// The demo issue as built into the magazine directory, browsed from the first
// page to the last and back, with one article opened in a stand-in reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "magtext/contents.h"
#include "menu_issue.h"

namespace {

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

TEST(DemoIssue, BrowseToTheLastPageAndBackAndOpenAnArticle)
{
    const std::string magazine = VEMI_MAGAZINE_DIR;
    for (const char* f : {"vemi8txt.dat", "vemi8.-5-", "vemi8.-6-"}) {
        if (!std::filesystem::exists(magazine + "/" + f)) {
            GTEST_SKIP() << "the demo issue is not built: " << magazine << "/" << f << " missing";
        }
    }
    MenuIssue issue;
    issue.copy_from(magazine, {"vemi8txt.dat", "vemi8.-5-", "vemi8.-6-"});
    issue.write_reader(ReaderKind::records);

    // Static storage keeps the list off the stack.
    static ContentsList contents;
    std::FILE* f = std::fopen(issue.path("vemi8txt.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    read_contents(f, contents);
    std::fclose(f);
    // FFFFh means no complete entry; let through, it would count as 65535 / 24 + 1 = 2731 pages.
    ASSERT_NE(contents.last_entry, 0xFFFF) << "the demo issue has no contents";
    // last_entry is an index, not a count: 23 gives one page, 24 gives two.
    const int pages = contents.last_entry / 24 + 1;
    int chosen = -1;
    for (int i = 0; i <= contents.last_entry && i < 24; ++i) {
        // An '@' entry is not opened, and an empty name starts the reader without an argument, so
        // neither could give the argc=1 line expected below.
        if (contents.names[i][0] != '@' && contents.names[i][0] != 0) {
            chosen = i;
            break;
        }
    }
    ASSERT_GE(chosen, 0) << "no article on the first page of the demo issue";

    std::string script =
        "wait-mode 0x101 10000\n"
        "wait-stable 300 10000\n"
        "key space\n"
        "wait-stable 300 10000\n"
        "snap first.png\n";
    // One press fewer than there are pages; the wait after each keeps two presses from being read
    // as one long one.
    for (int p = 1; p < pages; ++p) {
        script += "key page-down\nwait-stable 200 10000\n";
    }
    script += "snap last.png\n";
    for (int p = 1; p < pages; ++p) {
        script += "key page-up\nwait-stable 200 10000\n";
    }
    script += "mouse 300 200\nwait-stable 200 10000\nsnap first_again.png\n";
    // The first page starts at entry 0, so the index is also the row: entry 2 is clicked at 271 +
    // 32 + 4 = 307.
    script += "mouse 300 " + std::to_string(271 + 16 * chosen + 4) + "\nclick left\nwait-stable 300 10000\n";
    script += "mouse 300 200\nwait-stable 200 10000\nsnap back.png\nkey escape\n";

    const MenuRun run = issue.run(script, 60000);
    EXPECT_EQ(run.status, 0) << run.err;
    // The whole list is compared, so a second start of the reader fails too.
    const std::vector<std::string> expected = {std::string("argc=1 [") + contents.names[chosen] + "]"};
    EXPECT_EQ(issue.reader_calls(), expected);

    const Snapshot first = issue.snap("first.png");
    const Snapshot last = issue.snap("last.png");
    const Snapshot first_again = issue.snap("first_again.png");
    const Snapshot back = issue.snap("back.png");
    // With a single page no paging key is sent, and both snapshots show the same entries.
    if (pages > 1) {
        EXPECT_FALSE(same_list_area(first, last));
    }
    EXPECT_TRUE(same_list_area(first_again, back));
    // The first page shows titles: the list area is not all black.
    bool drawn = false;
    for (int x = 0; x < 640 && !drawn; ++x) {
        for (int y = 271; y < 287 && !drawn; ++y) {
            drawn = first.at(x, visible_row(y)) != 0;
        }
    }
    EXPECT_TRUE(drawn);
}

}  // namespace
