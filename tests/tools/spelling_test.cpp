// The demo issue's texts as the printer gets them, checked by hunspell's
// German dictionary: every word it does not know must be one of the names
// and scene words listed in issue/spelling.dic, so a slip in an edit shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/support/child_process.h"
#include "tools/html_pages.h"
#include "tools/issue_reading.h"
#include "tools_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(Spelling, DemoIssueHoldsOnlyKnownWords)
{
    tools_test::ScratchDir dir;
    tools_test::write_bytes(dir.path() / "vemi8txt.dat", tools_test::demo_issue().text);
    tools::IssueContent content;
    std::string problem;
    ASSERT_TRUE(tools::read_issue_content((dir.path() / "vemi8txt.dat").string(), content, problem)) << problem;
    std::string text;
    for (const auto& entry : content.entries) text += tools::stripped_line_utf8(entry.title) + "\n";
    for (const auto& article : content.articles)
        for (const auto& line : article.lines) text += tools::stripped_line_utf8(line) + "\n";
    ASSERT_GT(text.size(), 20000u) << "the issue's texts were not read";

    test_support::ChildSetup hunspell;
    hunspell.program = "hunspell";
    hunspell.arguments = {"-d", "de_DE", "-p", std::string(VEMI_ISSUE_SOURCE) + "/spelling.dic", "-l"};
    const test_support::PipedRun run = test_support::run_piped(hunspell, text, std::chrono::seconds(60));
    ASSERT_EQ(run.status, 0) << "hunspell with de_DE (scripts/install-deps.sh installs it): " << run.errors;
    EXPECT_EQ(run.output, "") << "words hunspell does not know; a typo, or a name for issue/spelling.dic";
}

}  // namespace
