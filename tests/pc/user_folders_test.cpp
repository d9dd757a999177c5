// The reader's folders: where prints and screenshots go, and the home
// folder at the start of a path.
#include "settings/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// HOME, XDG_CONFIG_HOME and XDG_PICTURES_DIR as a test sets them, put back after.
struct Environment : testing::Test {
    test_support::ScratchDir scratch{"user-folders"};
    fs::path home = scratch.path() / "home";
    std::string saved[3];
    bool had[3] = {};
    static constexpr const char* NAMES[3] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
    // Copies each variable that is set before changing it, so TearDown can tell an unset one from
    // an empty one. The .config folder must be made here because the tests write user-dirs.dirs
    // into it through ofstream, which creates no folders.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(NAMES[i])) {
                had[i] = true;
                saved[i] = v;
            }
        fs::create_directories(home / ".config");
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override
    {
        for (int i = 0; i < 3; ++i) {
            // A variable that was unset has to go again; putting back an empty string would leave
            // it set.
            if (had[i])
                setenv(NAMES[i], saved[i].c_str(), 1);
            else
                unsetenv(NAMES[i]);
        }
    }
};

// Only a home at the very start counts, and only as a whole name: "$HOMEPATH" and "~leser" stay as
// they are. A slash at the end is kept.
TEST_F(Environment, HomeAtTheStartOfAPath)
{
    const std::string h = home.string();
    const struct {
        const char* path;
        std::string expanded;
    } cases[] = {
        {"~", h},
        {"~/Drucke", h + "/Drucke"},
        {"$HOME/Drucke/", h + "/Drucke/"},
        {"${HOME}/a b", h + "/a b"},
        {"~leser/Drucke", "~leser/Drucke"},
        {"$HOMEPATH/x", "$HOMEPATH/x"},
        {"Drucke/~", "Drucke/~"},
        {"/srv/$HOME", "/srv/$HOME"},
    };
    for (const auto& c : cases) EXPECT_EQ(expand_home(c.path), c.expanded) << c.path;
}

// The steps build on one another: each adds a source to what the steps before left behind.
TEST_F(Environment, ScreenshotsInAFolderOfThePicturesFolderElseHome)
{
    EXPECT_EQ(screenshot_folder(), home.string()) << "no pictures folder named";

    // The temporary stream closes at the end of the statement, so the file is complete before
    // screenshot_folder reads it.
    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                          "XDG_PICTURES_DIR=\"$HOME/\"\n";
    EXPECT_EQ(screenshot_folder(), home.string()) << "xdg-user-dirs' home folder means none";

    std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    EXPECT_EQ(screenshot_folder(), (home / "Bilder" / "vemi8").string());
    EXPECT_TRUE(fs::is_directory(home / "Bilder" / "vemi8")) << "the folder is made";

    // user-dirs.dirs still names Bilder here, so this result shows which of the two sources goes
    // first.
    setenv("XDG_PICTURES_DIR", (scratch.path() / "fotos").c_str(), 1);
    EXPECT_EQ(screenshot_folder(), (scratch.path() / "fotos" / "vemi8").string()) << "the environment wins";

    // No folder vemi8 can be made beneath a plain file.
    std::ofstream(scratch.path() / "plain") << "a file, no folder";
    setenv("XDG_PICTURES_DIR", (scratch.path() / "plain").c_str(), 1);
    EXPECT_EQ(screenshot_folder(), home.string()) << "a pictures folder that cannot be made";
}

}  // namespace
