// Outside files are read only when they are plain files within their limit:
// a FIFO, a device behind a link or a directory is named, never waited for,
// read without end or taken as empty.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/plain_file.h"
#include "tests/support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(PlainFile, OnlyAPlainFileWithinItsLimitIsRead)
{
    const test_support::ScratchDir scratch("plain-file");
    const fs::path dir = scratch.path();
    std::ofstream(dir / "plain") << "key = value\n";
    std::ofstream(dir / "large") << std::string(65, 'x');
    fs::create_symlink("plain", dir / "link");
    fs::create_symlink("/dev/zero", dir / "zero");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    struct Case {
        const char* name;
        int error;  // 0: read
        const char* problem;
    };
    const Case cases[] = {
        {"plain", 0, ""},
        {"link", 0, ""},
        {"large", EFBIG, "is larger than 64 bytes"},
        {"zero", ENODEV, "is not a plain file"},
        {"fifo", ENODEV, "is not a plain file"},
        {"folder", EISDIR, "is a directory, not a file"},
        {"absent", ENOENT, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string contents = "left over";
        int error = -1;
        EXPECT_EQ(read_plain_file((dir / c.name).string(), 64, contents, error), c.error == 0);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(contents, c.error == 0 ? "key = value\n" : "");
        if (c.error != 0) {
            EXPECT_EQ(plain_file_problem(error, 64).rfind(c.problem, 0), 0u) << plain_file_problem(error, 64);
            errno = 0;
            EXPECT_EQ(open_plain_stream((dir / c.name).c_str(), 64), nullptr);
            EXPECT_EQ(errno, c.error);
        }
    }
}

}  // namespace
