// The reader on the demo issue's long article: paged to its end across the
// block change and back, and printed from both blocks.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "snapshot.h"
#include "tests/support/demo_article.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using test_support::article_lines;
using test_support::key_step;
using test_support::LONG_ARTICLE;
using test_support::printed_block;

using test_support::read_file;

// Reads the bar in the snapshot down pixel column 635, where colour 246 marks it. The result is
// the index of the last bar row, so a full track gives 399 and a missing bar -1.
int bar_length(const Snapshot& s)
{
    // at() does not check its index, so a missing picture has to be caught first. No expected bar
    // is -2, so the comparison then fails, which matters because two missing pictures would
    // compare as equal.
    if (s.pixels.empty()) return -2;
    int len = -1;
    while (len < 399 && s.at(635, len + 1) == 246) len++;
    return len;
}

class DemoIssue : public ::testing::Test {
protected:
    // The test needs the built issue. Without it, or when the copy fails, the test is skipped and
    // its body does not run.
    void SetUp() override
    {
        const fs::path magazine = VEMI_MAGAZINE_DIR;
        if (!fs::exists(magazine / "vemi8txt.dat") || !fs::exists(magazine / "vemi8.-1-"))
            GTEST_SKIP() << "the demo issue is not built in " << magazine;
        if (!test_support::copy_demo_reader(magazine, dir_))
            GTEST_SKIP() << "the demo issue is not built in " << magazine;
    }

    // Runs the copied reader inside the scratch directory, so the relative printer.out and the
    // snapshot names in the script end up there too.
    test_support::ProgramRun run(const std::string& script)
    {
        test_support::RunOptions options;
        options.script = script;
        options.environment = {"VEMI_PRINTER=printer.out"};
        options.timeout_ms = 120000;
        return test_support::run_program(dir_, (dir_ / "vemi8.-1-").string(), {"vemi8.-1-", LONG_ARTICLE}, options);
    }

    // scratch_ must stay declared before dir_: members are initialised in this order, and dir_
    // refers to the path that scratch_ owns.
    test_support::ScratchDir scratch_{"reader-demo"};
    const fs::path& dir_ = scratch_.path();
};

TEST_F(DemoIssue, LongArticlePagedAcrossItsBlocksAndPrintedFromBoth)
{
    const std::vector<std::string> lines = article_lines(read_file(dir_ / "vemi8txt.dat"), LONG_ARTICLE);
    // Later steps rely on both limits: last - 600 is unsigned and would wrap for a shorter
    // article, and a longer one would not end in the second block.
    ASSERT_GT(lines.size(), 600u) << "the long article must need a second block";
    ASSERT_LT(lines.size(), 1200u);
    const size_t last = lines.size() - 1;
    // Rounds up to full pages of 25 lines: 601 lines give 625. The 400 bar rows are then shared
    // among the pages, 10000 / 625 = 16 rows each, so page 23 ends at row 384 and page 24 at 400,
    // cut to 399.
    const unsigned rounded = static_cast<unsigned>((lines.size() + 24) / 25 * 25);
    const unsigned unit = 10000 / rounded;
    const auto bar_for_page = [unit](unsigned page) { return static_cast<int>(std::min(399u, (page + 1) * unit)); };

    std::string script = test_support::READER_START;
    script += key_step("p");                                       // print the first block
    for (int i = 0; i < 23; ++i) script += key_step("page-down");  // to block lines 575-599
    script += "snap end_of_first.png\n";
    script += key_step("page-down");  // the second block
    script += "snap second_block.png\n";
    script += key_step("p");  // print the second block
    const unsigned pages_in_second = static_cast<unsigned>((last - 600) / 25);
    for (unsigned i = 0; i < pages_in_second; ++i) script += key_step("page-down");
    script += "snap last_page.png\n";
    script += key_step("page-down");  // at the end: nothing changes
    script += "snap still_last_page.png\n";
    for (unsigned i = 0; i < pages_in_second; ++i) script += key_step("page-up");
    script += key_step("page-up");  // back into the first block
    script += "snap back_in_first.png\n";
    script += key_step("escape");

    const test_support::ProgramRun reader = run(script);
    ASSERT_EQ(reader.status, 0) << reader.describe();

    // Both prints go to one file in the order of the key presses, and each holds its whole block,
    // not just the page on screen.
    EXPECT_EQ(read_file(dir_ / "printer.out"), printed_block(lines, 0, 599) + printed_block(lines, 600, last));

    const Snapshot end_of_first = read_snapshot((dir_ / "end_of_first.png").string());
    const Snapshot second = read_snapshot((dir_ / "second_block.png").string());
    const Snapshot last_page = read_snapshot((dir_ / "last_page.png").string());
    const Snapshot still_last = read_snapshot((dir_ / "still_last_page.png").string());
    const Snapshot back = read_snapshot((dir_ / "back_in_first.png").string());
    EXPECT_EQ(bar_length(end_of_first), bar_for_page(23));
    EXPECT_EQ(bar_length(second), bar_for_page(24));
    EXPECT_EQ(bar_length(last_page), bar_for_page(24 + pages_in_second));
    EXPECT_EQ(still_last.pixels, last_page.pixels);
    EXPECT_EQ(back.pixels, end_of_first.pixels);
    // Shows that the block change did redraw the page, so the match after paging back means
    // something.
    EXPECT_NE(second.pixels, end_of_first.pixels);
}

}  // namespace
