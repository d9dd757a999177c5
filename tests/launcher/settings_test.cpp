// vemi8.cfg read and written in this process: what counts as usable, and a
// write that fails leaves the file that was there.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "child_process.h"
#include "launcher/programs.h"
#include "launcher/settings.h"

namespace {

TEST(SettingsFileBytes, ReadTakesTheFirstThreeBytesWhenTheyAreUsable)
{
    struct Case { std::string bytes; bool usable; };
    const Case cases[] = {
        {"012", true}, {"151", true}, {"x42", true}, {"\xff" "32", true},
        {std::string("05\0", 3), true},  // piece unused without sound
        {"", false}, {"0", false}, {"01", false},
        {"002", false}, {"062", false}, {"0a2", false},
        {"010", false}, {"013", false}, {"01\n", false},
        {"0122", true},
    };
    TempDir dir;
    const std::string path = dir.path + "/vemi8.cfg";
    for (const Case& c : cases) {
        SCOPED_TRACE("bytes '" + c.bytes + "'");
        write_file(path, c.bytes);
        SettingsFile settings{'?', '?', '?'};
        EXPECT_EQ(read_settings(path.c_str(), settings), c.usable ? 1 : 0);
        if (c.usable) {
            EXPECT_EQ(settings.intro_flag, c.bytes[0]);
            EXPECT_EQ(settings.sound_device, c.bytes[1]);
            EXPECT_EQ(settings.music_piece, c.bytes[2]);
        } else {
            EXPECT_EQ(settings.sound_device, '?') << "a refused file leaves the settings alone";
        }
    }
    std::filesystem::remove(path);
    SettingsFile settings{};
    EXPECT_EQ(read_settings(path.c_str(), settings), 0) << "a missing file";
}

TEST(SettingsFileBytes, WriteGivesExactlyThreeBytesInFileOrder)
{
    TempDir dir;
    const std::string path = dir.path + "/vemi8.cfg";
    write_file(path, "old contents, longer than three bytes");
    ASSERT_EQ(write_settings(path.c_str(), SettingsFile{'1', '4', '2'}), 1);
    EXPECT_EQ(read_file(path), "142");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1) << "no temporary file is left";
}

TEST(SettingsFileBytes, FailedWriteLeavesNeitherATemporaryFileNorDamage)
{
    TempDir dir;
    // The file's place is taken by a directory: the new bytes cannot go there.
    const std::string path = dir.path + "/vemi8.cfg";
    std::filesystem::create_directory(path);
    EXPECT_EQ(write_settings(path.c_str(), SettingsFile{'0', '1', '1'}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 1);

    // A directory that does not exist.
    const std::string nowhere = dir.path + "/missing/vemi8.cfg";
    EXPECT_EQ(write_settings(nowhere.c_str(), SettingsFile{'0', '1', '1'}), 0);
}

TEST(SettingsFileBytes, OnlyTheTwoPiecesHaveAMusicFile)
{
    EXPECT_STREQ(music_file('1'), "vemi8.-3-");
    EXPECT_STREQ(music_file('2'), "vemi8.-4-");
    for (char piece : {'0', '3', 'x', '\0'})
        EXPECT_EQ(music_file(piece), nullptr);
}

TEST(SettingsFileBytes, UnusableSettingsStartNothing)
{
    // No child is started for these: nothing is there to start, and the
    // status says that the menu did not run.
    for (const SettingsFile settings : {SettingsFile{'1', '6', '1'}, SettingsFile{'1', '1', '3'}})
        EXPECT_EQ(start_programs(settings), 255);
}

}  // namespace
