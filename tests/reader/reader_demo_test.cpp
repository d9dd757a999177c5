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

#include "magtext/markup.h"
#include "snapshot.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

const char* const LONG_ARTICLE = "CHRONIK1";

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The article's lines as the text file holds them: the bytes behind
// FEh + name up to the next FEh, carriage returns dropped, one line per
// line feed.
std::vector<std::string> article_lines(const std::string& text, const std::string& name)
{
    std::vector<std::string> lines;
    const size_t start = text.find("\xFE" + name);
    if (start == std::string::npos) return lines;
    const size_t end = text.find('\xFE', start + 1);
    std::string line;
    for (size_t i = start + 1 + name.size(); i < end && i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += text[i];
        }
    }
    return lines;
}

std::string g_stripped;
void collect(uint8_t byte)
{
    g_stripped += static_cast<char>(byte);
}

// What a print of the block holding lines [first, last] sends.
std::string expected_print(const std::vector<std::string>& lines, size_t first, size_t last)
{
    std::string out;
    for (size_t i = first; i <= last; ++i) {
        g_stripped.clear();
        strip_marked_line(lines[i].c_str(), collect);
        out += g_stripped + "\n\r";
    }
    return out + "\f";
}

int bar_length(const Snapshot& s)
{
    if (s.pixels.empty()) return -2;
    int len = -1;
    while (len < 399 && s.at(635, len + 1) == 246) len++;
    return len;
}

std::string key(int code)
{
    return "key " + std::to_string(code) + "\nwait-stable 100 3000\n";
}

class DemoIssue : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path magazine = VEMI_MAGAZINE_DIR;
        if (!fs::exists(magazine / "vemi8txt.dat") || !fs::exists(magazine / "vemi8.-1-"))
            GTEST_SKIP() << "the demo issue is not built in " << magazine;
        for (const char* f : {"vemi8txt.dat", "vemi8.-5-", "vemi8.-6-", "vemi8.-1-"})
            fs::copy_file(magazine / f, dir_ / f, fs::copy_options::overwrite_existing);
    }

    test_support::ProgramRun run(const std::string& script)
    {
        test_support::RunOptions options;
        options.script = script;
        options.environment = {"VEMI_PRINTER=printer.out"};
        options.timeout_ms = 120000;
        return test_support::run_program(dir_, (dir_ / "vemi8.-1-").string(), {"vemi8.-1-", LONG_ARTICLE}, options);
    }

    test_support::ScratchDir scratch_{"reader-demo"};
    const fs::path& dir_ = scratch_.path();
};

TEST_F(DemoIssue, LongArticlePagedAcrossItsBlocksAndPrintedFromBoth)
{
    const std::vector<std::string> lines = article_lines(read_file(dir_ / "vemi8txt.dat"), LONG_ARTICLE);
    ASSERT_GT(lines.size(), 600u) << "the long article must need a second block";
    ASSERT_LT(lines.size(), 1200u);
    const size_t last = lines.size() - 1;
    const unsigned rounded = static_cast<unsigned>((lines.size() + 24) / 25 * 25);
    const unsigned unit = 10000 / rounded;
    const auto bar_for_page = [unit](unsigned page) { return static_cast<int>(std::min(399u, (page + 1) * unit)); };

    std::string script = "wait-mode 0x101 5000\nwait-stable 200 5000\nmouse 560 440\nwait-stable 100 3000\n";
    script += key(25);                               // print the first block
    for (int i = 0; i < 23; ++i) script += key(81);  // to block lines 575-599
    script += "snap end_of_first.png\n";
    script += key(81);  // the second block
    script += "snap second_block.png\n";
    script += key(25);  // print the second block
    const unsigned pages_in_second = static_cast<unsigned>((last - 600) / 25);
    for (unsigned i = 0; i < pages_in_second; ++i) script += key(81);
    script += "snap last_page.png\n";
    script += key(81);  // at the end: nothing changes
    script += "snap still_last_page.png\n";
    for (unsigned i = 0; i < pages_in_second; ++i) script += key(73);
    script += key(73);  // back into the first block
    script += "snap back_in_first.png\n";
    script += key(1);

    const test_support::ProgramRun reader = run(script);
    ASSERT_EQ(reader.status, 0) << reader.describe();

    EXPECT_EQ(read_file(dir_ / "printer.out"), expected_print(lines, 0, 599) + expected_print(lines, 600, last));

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
    EXPECT_NE(second.pixels, end_of_first.pixels);
}

}  // namespace
