// vemi8.cfg read and written in this process: what counts as usable, and a
// write that fails leaves the file that was there.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/programs.h"
#include "launcher/settings.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

using namespace test_support;
using TempDir = test_support::ScratchDir;

TEST(SettingsFileBytes, ReadTakesTheFirstThreeBytesWhenTheyAreUsable)
{
    struct Case {
        std::string bytes;
        bool usable;
    };
    const Case cases[] = {
        {"012", true},
        {"151", true},
        {"x42", true},
        {"\xff"
         "32",
         true},
        {std::string("05\0", 3), true},  // piece unused without sound
        {"", false},
        {"0", false},
        {"01", false},
        {"002", false},
        {"062", false},
        {"0a2", false},
        {"010", false},
        {"013", false},
        {"01\n", false},
        {"0122", true},
    };
    TempDir dir;
    const std::string path = dir.path().string() + "/vemi8.cfg";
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
    const std::string path = dir.path().string() + "/vemi8.cfg";
    write_file(path, "old contents, longer than three bytes");
    ASSERT_EQ(write_settings(path.c_str(), SettingsFile{'1', '4', '2'}), 1);
    EXPECT_EQ(read_file(path), "142");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().string()), {}), 1)
        << "no temporary file is left";
}

TEST(SettingsFileBytes, FailedWriteLeavesNeitherATemporaryFileNorDamage)
{
    TempDir dir;
    // The file's place is taken by a directory: the new bytes cannot go there.
    const std::string path = dir.path().string() + "/vemi8.cfg";
    std::filesystem::create_directory(path);
    EXPECT_EQ(write_settings(path.c_str(), SettingsFile{'0', '1', '1'}), 0);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().string()), {}), 1);

    // A directory that does not exist.
    const std::string nowhere = dir.path().string() + "/missing/vemi8.cfg";
    EXPECT_EQ(write_settings(nowhere.c_str(), SettingsFile{'0', '1', '1'}), 0);
}

// Names that someone put beside the file beforehand are never followed: a
// symlink where the old program made its temporary file points at a file
// outside, which must stay as it was.
TEST(SettingsFileBytes, WriteFollowsNoNameThatWasThereBefore)
{
    TempDir dir;
    TempDir outside;
    const std::string path = dir.path().string() + "/vemi8.cfg";
    const std::string victim = outside.path().string() + "/victim";
    write_file(victim, "precious");
    std::filesystem::create_symlink(victim, path + ".tmp");
    ASSERT_EQ(write_settings(path.c_str(), SettingsFile{'1', '5', '1'}), 1);
    EXPECT_EQ(read_file(path), "151");
    EXPECT_EQ(read_file(victim), "precious");
    EXPECT_TRUE(std::filesystem::is_symlink(path + ".tmp")) << "a foreign name is left alone";
}

// A FIFO, a device or a directory as vemi8.cfg counts as missing, at once:
// opening a FIFO must not wait for a writer. The child keeps a hang from
// stopping the test binary.
TEST(SettingsFileBytes, OnlyAPlainFileIsRead)
{
    TempDir dir;
    const std::string fifo = dir.path().string() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path().string() + "/directory");
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string() + "/directory"}) {
        SCOPED_TRACE(path);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            alarm(10);
            SettingsFile settings{};
            _exit(read_settings(path.c_str(), settings) == 0 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

// Writers at once, each writing its own answers over and over while another
// process reads: every read sees one whole file of one writer, and the
// directory holds nothing else at the end.
TEST(SettingsFileBytes, ParallelWritersNeverShowAPartialFile)
{
    TempDir dir;
    const std::string path = dir.path().string() + "/vemi8.cfg";
    ASSERT_EQ(write_settings(path.c_str(), SettingsFile{'0', '1', '1'}), 1);
    std::vector<pid_t> writers;
    for (char device : {'1', '2', '3', '4'}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0; i < 200; ++i) {
                if (write_settings(path.c_str(), SettingsFile{'0', device, '2'}) != 1) _exit(1);
            }
            _exit(0);
        }
        writers.push_back(pid);
    }
    int bad_reads = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string bytes = read_file(path);
        if (bytes.size() != 3 || (bytes != "011" && bytes.substr(0, 1) != "0")) ++bad_reads;
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
    }
    EXPECT_EQ(bad_reads, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().string()), {}), 1)
        << "no temporary file is left";
}

TEST(SettingsFileBytes, OnlyTheTwoPiecesHaveAMusicFile)
{
    EXPECT_STREQ(music_file('1'), "vemi8.-3-");
    EXPECT_STREQ(music_file('2'), "vemi8.-4-");
    for (char piece : {'0', '3', 'x', '\0'}) EXPECT_EQ(music_file(piece), nullptr);
}

TEST(SettingsFileBytes, UnusableSettingsStartNothing)
{
    // No child is started for these: nothing is there to start, and the
    // status says that the menu did not run.
    for (const SettingsFile settings : {SettingsFile{'1', '6', '1'}, SettingsFile{'1', '1', '3'}})
        EXPECT_EQ(start_programs(settings), 255);
}

}  // namespace
