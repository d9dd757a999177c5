// F12's screenshots: numbered names, and the PC's picture as it holds it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "hosts/shared/screenshot.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// Saves pictures of the emulated PC into a scratch directory of each test's own, so numbering
// starts afresh, and reads them back. next_screenshot_name only tells the next free name;
// save_screenshot picks one, writes the file and returns its path, or returns an empty string with
// the reason in `error`. The tests that save create the PC first, since pc_state supplies the
// picture.
struct ScreenshotDir : testing::Test {
    test_support::ScratchDir scratch{"sdl-shots"};
    const std::filesystem::path& dir = scratch.path();
    void touch(const char* name) { std::ofstream(dir / name) << "x"; }
};

TEST_F(ScreenshotDir, NamesCountFromOneAndFillGaps)
{
    EXPECT_EQ(next_screenshot_name(dir.string()), (dir / "vemi0001.png").string());
    touch("vemi0001.png");
    touch("vemi0002.png");
    EXPECT_EQ(next_screenshot_name(dir.string()), (dir / "vemi0003.png").string());
    touch("vemi0004.png");
    std::filesystem::remove(dir / "vemi0001.png");
    // Files 2 and 4 are left, so 1 and 3 are both free and the lower one is due. The slash at the
    // end of the directory must not show up doubled in the name.
    EXPECT_EQ(next_screenshot_name(dir.string() + "/"), (dir / "vemi0001.png").string());
}

TEST_F(ScreenshotDir, ShotHoldsThePixelsAndTheDacOfMode13h)
{
    pc_create_for_test();
    Regs r;
    r.ax = 0x0013;
    pc_int10(r);
    // Offset 5 * 320 + 7 = 1607 is column 7 of row 5, read back below as at(7, 5).
    pc_pokeb(0xA000, 5 * 320 + 7, 200);
    // Port 3C8h selects the DAC entry to write; three writes to 3C9h then give its red, green and
    // blue, 6 bits each.
    pc_outb(0x3C8, 200);
    pc_outb(0x3C9, 63);
    pc_outb(0x3C9, 0);
    pc_outb(0x3C9, 21);
    touch("vemi0001.png");
    std::string error;
    std::string name = save_screenshot(*pc_state(), dir.string(), error);
    ASSERT_EQ(name, (dir / "vemi0002.png").string()) << error;
    StoredPng png = read_stored_png(name);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.height, 200u);
    EXPECT_EQ(png.at(7, 5), 200);
    EXPECT_EQ(png.at(8, 5), 0);
    // The 6-bit levels are widened to 8 bits: 63 becomes FF, 0 stays 00 and 21 becomes 55 (21 *
    // 255 / 63 = 85).
    EXPECT_EQ(png.colour(200), 0xFF0055u);
}

TEST_F(ScreenshotDir, ShotIntoAMissingDirectorySaysWhy)
{
    pc_create_for_test();
    std::string error;
    EXPECT_EQ(save_screenshot(*pc_state(), (dir / "gone").string(), error), "");
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

// Two windows of one directory pressing F12 at the same moments: each
// press gets a file of its own, every file a whole picture.
TEST_F(ScreenshotDir, TwoHostsPressingTogetherNeverShareAName)
{
    constexpr int PRESSES = 20;
    pc_create_for_test();
    std::vector<pid_t> hosts;
    for (int h = 0; h < 2; ++h) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int saved = 0;
            for (int n = 0; n < PRESSES; ++n) {
                std::string error;
                saved += !save_screenshot(*pc_state(), dir.string(), error).empty();
            }
            // _exit skips the destructors and exit handlers the child inherited, so it does not
            // clean up the fixture its parent still uses.
            _exit(saved == PRESSES ? 0 : 1);
        }
        hosts.push_back(pid);
    }
    for (pid_t pid : hosts) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a press wrote no screenshot";
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.rfind("vemi", 0), 0u) << "a temporary file stayed: " << name;
        EXPECT_TRUE(read_stored_png(entry.path().string()).ok) << name;
        ++files;
    }
    // Had two presses shared a name, one picture would have replaced the other and fewer than 40
    // files would be left.
    EXPECT_EQ(files, 2 * PRESSES);
}

}  // namespace
