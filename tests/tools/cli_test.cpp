// The command line: exit statuses 0, 1 and 2, findings on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "magtext/issue_format.h"
#include "tools_fixture.h"

namespace {

struct ToolRun {
    int status = -1;
    std::string err;
};

ToolRun run_tool(const std::string& args, const tools_test::ScratchDir& dir)
{
    const std::string err_file = (dir.path() / "stderr.txt").string();
    const std::string command = std::string("'") + VEMI_ISSUE_TOOL + "' " + args + " >/dev/null 2>'" + err_file + "'";
    const int raw = std::system(command.c_str());
    ToolRun r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const auto bytes = tools_test::read_bytes(err_file);
    r.err.assign(bytes.begin(), bytes.end());
    return r;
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

    EXPECT_EQ(run_tool("check '" + (dir.path() / "good").string() + "'", dir).status, 0);

    const std::string good = (dir.path() / "good").string();
    const ToolRun broken = run_tool(
        "check '" + good + "/vemi8txt.dat' '" + good + "/vemi8.-6-' '" + (dir.path() / "short-font").string() + "'",
        dir);
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("short-font: error: font of 4000 bytes, at least 4096"), std::string::npos) << broken.err;

    EXPECT_EQ(run_tool("", dir).status, 2);
    EXPECT_EQ(run_tool("check", dir).status, 2);
    EXPECT_EQ(run_tool("check a b", dir).status, 2);
    EXPECT_EQ(run_tool("build --source", dir).status, 2);
    EXPECT_EQ(run_tool("frobnicate", dir).status, 2);
    EXPECT_EQ(run_tool("--help", dir).status, 0);
}

}  // namespace
