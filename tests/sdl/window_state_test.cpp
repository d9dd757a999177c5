// What the window keeps between runs: the file read back as written, and a
// file that is not understood ignored as a whole.
#include "hosts/sdl/window_state.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

// Takes a WindowState through its text form in memory and through its file on disk.
// parse_window_state reports failure by its result and a text in `problem`, and one bad line voids
// everything else in the file. load_window_state has no such way to report: it returns the empty
// state and names the fault on stderr. Its path follows XDG_STATE_HOME, so the last test sets that
// variable before it saves or loads.
TEST(WindowState, WrittenAndReadBack)
{
    WindowState kept;
    kept.width = 1152;
    kept.height = 864;
    // A negative position must keep its sign through the text.
    kept.x = -20;
    kept.y = 40;
    kept.has_position = true;
    kept.fullscreen = true;
    kept.has_scaling = true;
    kept.scaling = ScalingMode::square;
    WindowState read;
    std::string problem;
    ASSERT_TRUE(parse_window_state(format_window_state(kept), read, problem)) << problem;
    EXPECT_EQ(read.width, 1152);
    EXPECT_EQ(read.height, 864);
    EXPECT_EQ(read.x, -20);
    EXPECT_EQ(read.y, 40);
    EXPECT_TRUE(read.has_position);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_TRUE(read.has_scaling);
    EXPECT_EQ(read.scaling, ScalingMode::square);
}

TEST(WindowState, AFileNotUnderstoodIsIgnoredWhole)
{
    const struct {
        const char* text;
        bool understood;
    } cases[] = {
        {"", true},
        {"# a comment\n\nwidth = 800\nheight = 600\n", true},
        {"width = 800\n", false},  // a size is both or nothing
        {"width = big\nheight = 600\n", false},
        {"width = 0\nheight = 600\n", false},
        {"width = 99999999999\nheight = 600\n", false},
        {"width = 800\nheight = 600\nfullscreen = maybe\n", false},
        {"scaling = blurry\n", false},
        {"colour = blue\n", false},
        {"width 800\n", false},
    };
    for (const auto& c : cases) {
        WindowState read;
        read.width = 5;  // what a failed read leaves: the empty state
        std::string problem;
        EXPECT_EQ(parse_window_state(c.text, read, problem), c.understood) << c.text;
        if (!c.understood) {
            EXPECT_FALSE(problem.empty()) << c.text;
            EXPECT_EQ(read.width, 0) << c.text;
            EXPECT_FALSE(read.has_scaling) << c.text;
        }
    }
}

TEST(WindowState, KeptUnderTheStateFolderAndAnUnreadableFileIsNamed)
{
    test_support::ScratchDir scratch("window-state");
    const char* saved = std::getenv("XDG_STATE_HOME");
    // The pointer from getenv may no longer hold the old value after setenv, so the text is copied
    // first; later `saved` is only tested for null.
    const std::string before = saved != nullptr ? saved : "";
    setenv("XDG_STATE_HOME", scratch.path().c_str(), 1);
    EXPECT_EQ(window_state_path(), (scratch.path() / "vemi8" / "window").string());

    WindowState kept;
    kept.width = 920;
    kept.height = 690;
    std::string problem;
    // The test does not make the vemi8 folder itself, so saving has to create it.
    ASSERT_TRUE(save_window_state(kept, problem)) << problem;
    EXPECT_EQ(load_window_state().width, 920);

    std::ofstream(scratch.path() / "vemi8" / "window") << "width = 920\nheight = tall\n";
    testing::internal::CaptureStderr();
    const WindowState ignored = load_window_state();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(ignored.width, 0);
    EXPECT_NE(said.find((scratch.path() / "vemi8" / "window").string()), std::string::npos) << said;
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;

    // A variable that was not set is removed again, since setting it to an empty string would not
    // be the same state.
    if (saved != nullptr)
        setenv("XDG_STATE_HOME", before.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

}  // namespace
