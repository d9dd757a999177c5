// A whole run of the built magazine, start.exe with the intro and then the
// menu, on the headless host: the menu's title screen waits for its own key
// however the intro's last wait ended.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "menu_issue.h"
#include "tests/support/program_run.h"

namespace {

namespace fs = std::filesystem;

// The intro's three scenes left as a reader leaves them: a key in the square,
// a key in the stars, then the closing wait, ended by `last_wait`.
std::string whole_run_script(const std::string& last_wait)
{
    return "wait-mode 0x13 20000\nkey space\nwait-mode 0x10 20000\nkey space\nwait-mode 0x13 20000\n"
           "wait-stable 400 40000\n"
           + last_wait + "wait-mode 0x101 20000\nwait-stable 1500 20000\nsnap shown.png\nquit\n";
}

TEST(AfterTheIntro, TheTitleScreenWaitsForItsOwnKey)
{
    const fs::path magazine = VEMI_MAGAZINE_DIR;
    ASSERT_TRUE(fs::exists(magazine / "vemintro.exe")) << "the magazine is not built: " << magazine;

    // The menu started alone: its title screen, waiting for a key.
    MenuIssue alone;
    alone.copy_from(magazine.string(), {"vemi8txt.dat", "vemi8.-5-", "vemi8.-6-"});
    const MenuRun menu = alone.run("wait-mode 0x101 20000\nwait-stable 1500 20000\nsnap shown.png\nquit\n", 60000);
    ASSERT_EQ(menu.err, "");
    const Snapshot title = alone.snap("shown.png");
    ASSERT_EQ(title.height, 480);

    const struct {
        const char* how;
        const char* last_wait;  // what ends the intro's closing wait
    } cases[] = {{"a key ends the intro", "key space\n"}, {"the intro's wait runs out", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        MenuIssue run;
        for (const auto& file : fs::directory_iterator(magazine))
            fs::create_symlink(file.path(), run.path(file.path().filename().string()));
        std::ofstream(run.path("vemi8.cfg"), std::ios::binary) << "051";  // intro, no sound
        test_support::RunOptions options;
        options.script = whole_run_script(c.last_wait);
        // Fast, but with pauses: at pace 0 the scenes have none, and the one
        // key held for 50 ms would end the square's scene and the stars' too.
        options.environment = {"VEMI_INTRO_PACE=0.3"};
        options.timeout_ms = 90000;
        const test_support::ProgramRun whole =
            test_support::run_program(run.dir(), run.path("start.exe"), {"start.exe"}, options);
        ASSERT_TRUE(whole.ended_cleanly()) << whole.describe();
        const Snapshot shown = run.snap("shown.png");
        EXPECT_EQ(shown.palette, title.palette) << "the colours are not the title screen's";
        EXPECT_TRUE(shown.pixels == title.pixels) << "the title screen did not wait";
    }
}

}  // namespace
