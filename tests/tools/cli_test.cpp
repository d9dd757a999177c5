// The command line: exit statuses 0, 1 and 2, findings on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "magtext/issue_format.h"
#include "tests/support/child_process.h"
#include "tools_fixture.h"

namespace {

// vemi-issue with its arguments; its exit status and standard error.
test_support::PipedRun run_tool(const std::vector<std::string>& args)
{
    test_support::ChildSetup tool;
    tool.program = VEMI_ISSUE_TOOL;
    tool.arguments = args;
    return test_support::run_piped(tool, "", std::chrono::seconds(30));
}

TEST(Cli, ExitStatusTellsSoundBrokenAndUsage)
{
    tools_test::ScratchDir dir;
    const auto& demo = tools_test::demo_issue();
    tools_test::write_bytes(dir.path() / "good" / TEXT_FILE_NAME, demo.text);
    tools_test::write_bytes(dir.path() / "good" / PICTURE_FILE_NAME, demo.pictures);
    tools_test::write_bytes(dir.path() / "good" / FONT_FILE_NAME, demo.font);
    std::vector<uint8_t> short_font(demo.font.begin(), demo.font.begin() + 4000);
    tools_test::write_bytes(dir.path() / "short-font", short_font);

    EXPECT_EQ(run_tool({"check", (dir.path() / "good").string()}).status, 0);

    const std::string good = (dir.path() / "good").string();
    const test_support::PipedRun broken =
        run_tool({"check", good + "/vemi8txt.dat", good + "/vemi8.-6-", (dir.path() / "short-font").string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.errors.find("short-font: error: font of 4000 bytes, at least 4096"), std::string::npos)
        << broken.errors;

    EXPECT_EQ(run_tool({}).status, 2);
    EXPECT_EQ(run_tool({"check"}).status, 2);
    EXPECT_EQ(run_tool({"check", "a", "b"}).status, 2);
    EXPECT_EQ(run_tool({"build", "--source"}).status, 2);
    EXPECT_EQ(run_tool({"frobnicate"}).status, 2);
    EXPECT_EQ(run_tool({"--help"}).status, 0);
}

// An issue in a ZIP, its folder and files in capitals, is checked and
// exported as its folder would be; an archive without one is named.
TEST(Cli, AnIssueInAnArchiveIsCheckedAndExportedWhateverTheCase)
{
    if (!test_support::have_program("zip")) GTEST_SKIP() << "zip is not installed";
    tools_test::ScratchDir dir;
    const auto& demo = tools_test::demo_issue();
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8TXT.DAT", demo.text);
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8.-6-", demo.pictures);
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8.-5-", demo.font);
    tools_test::write_bytes(dir.path() / "src/LIESMICH.TXT", std::vector<uint8_t>{'h', 'i'});
    test_support::ChildSetup zip;
    zip.program = "zip";
    zip.directory = (dir.path() / "src").string();
    zip.arguments = {"-q", "-r", "../A8.ZIP", "AUSGABE8", "LIESMICH.TXT"};
    ASSERT_EQ(test_support::run_piped(zip, "", std::chrono::seconds(30)).status, 0);
    zip.arguments = {"-q", "../NONE.ZIP", "LIESMICH.TXT"};
    ASSERT_EQ(test_support::run_piped(zip, "", std::chrono::seconds(30)).status, 0);

    EXPECT_EQ(run_tool({"check", (dir.path() / "src/AUSGABE8").string()}).status, 0) << "capitals in a folder";
    const test_support::PipedRun checked = run_tool({"check", (dir.path() / "A8.ZIP").string()});
    EXPECT_EQ(checked.status, 0) << checked.errors;
    const test_support::PipedRun exported =
        run_tool({"export-html", (dir.path() / "A8.ZIP").string(), (dir.path() / "web").string()});
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "web/index.html"));
    const test_support::PipedRun none = run_tool({"check", (dir.path() / "NONE.ZIP").string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.errors.find("holds no issue"), std::string::npos) << none.errors;
}

}  // namespace
