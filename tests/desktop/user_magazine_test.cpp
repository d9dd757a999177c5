// The vemi8 command's own parts: the check of the installed files and the
// making and mending of the reader's magazine directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/installed_files.h"
#include "desktop/sha256.h"
#include "desktop/user_magazine.h"

namespace fs = std::filesystem;

namespace {

// Checks the SHA-256 routine against known digests, then runs the check of the installed files and
// the making of the reader's directory against a small installation built in a temporary folder.
// The fixture writes five files and a list of their digests. `check` reads that list into the
// shared `magazine` member, which `prepare_user_magazine` then takes, so a check must have
// succeeded before a directory can be made. Tests damage one thing at a time and look for its path
// in the problem text, or let a second call mend it and compare the links.
TEST(Sha256, KnownDigests)
{
    EXPECT_EQ(sha256_of_bytes("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256_of_bytes("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    const std::string two_blocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // At 56 bytes, the message plus the 0x80 byte and the 8-byte length comes to 65, one more than
    // a 64-byte block holds, so the padding spills into a second block.
    EXPECT_EQ(sha256_of_bytes(two_blocks.data(), two_blocks.size()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    const std::string million(1000000, 'a');
    // 1000000 is exactly 15625 blocks of 64 bytes, so the padding forms a block of its own after
    // the data.
    EXPECT_EQ(sha256_of_bytes(million.data(), million.size()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

std::string file_text(const fs::path& path)
{
    // Binary mode keeps the line ends as they are. A file that cannot be opened gives an empty
    // string, not an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An installed magazine of a few small files, and a home for the reader.
struct Magazine : testing::Test {
    fs::path root, installed, data;
    InstalledMagazine magazine;

    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the path, and a failed one leaves its files behind, hence the removal
        // before anything is built.
        root = fs::path(testing::TempDir()) / ("user_magazine_" + std::to_string(getpid()));
        fs::remove_all(root);
        installed = root / "usr/lib/vemi8";
        data = root / "home/.local/share/vemi8";
        fs::create_directories(installed);
        // The stream stays open through the loop and is closed when SetUp returns, so the list is
        // complete on disk before a test body reads it.
        std::ofstream list(installed / INSTALLED_LIST);
        for (const char* name : {"start.exe", "vemi8.exe", "vemi8txt.dat", "vemi8.-6-", "vemi8.-5-"}) {
            const std::string text = std::string("contents of ") + name;
            std::ofstream(installed / name) << text;
            list << sha256_of_bytes(text.data(), text.size()) << "  " << name << "\n";
        }
    }
    void TearDown() override
    {
        // A test may have taken the write right from the data directory. Without giving it back,
        // an ordinary user could not remove what lies inside. After a failure the tree is kept for
        // inspection.
        chmod(root.c_str(), 0755);
        if (fs::exists(data)) chmod(data.c_str(), 0755);
        if (!HasFailure()) fs::remove_all(root);
    }
    bool check(std::string& problem) { return check_installed_magazine(installed.string(), magazine, problem); }
    fs::path user() const { return user_magazine_dir(data.string(), ""); }
    bool prepare(std::string& problem, const std::string& issue = "")
    {
        // The list is checked anew on each call, so `magazine` follows what the test has just
        // changed in the installation. The separate string keeps a failure of the check apart from
        // the problem the caller examines.
        std::string checked;
        EXPECT_TRUE(check(checked)) << checked;
        return prepare_user_magazine(magazine, issue, user_magazine_dir(data.string(), issue), problem);
    }
    void expect_links_to(const fs::path& dir, const fs::path& from)
    {
        for (const char* name : {"start.exe", "vemi8.exe", "vemi8txt.dat", "vemi8.-6-", "vemi8.-5-"}) {
            // A failed ASSERT here leaves this helper only; the calling test goes on.
            ASSERT_TRUE(fs::is_symlink(dir / name)) << name;
            // Data files, which are vemi8txt.dat and the names beginning with "vemi8.-", must
            // point into `from`. The two programs must point to the installed files whatever the
            // issue: vemi8.exe has no "-" after its dot and so falls to the second branch.
            const fs::path want = std::string(name).find("vemi8.-") == 0 || std::string(name) == "vemi8txt.dat"
                                      ? from / name
                                      : installed / name;
            EXPECT_EQ(fs::read_symlink(dir / name), want) << name;
        }
    }
};

TEST_F(Magazine, AMissingOrDamagedInstalledFileIsNamed)
{
    std::string problem;
    ASSERT_TRUE(check(problem)) << problem;
    EXPECT_EQ(magazine.files.size(), 5u);

    // One byte more changes the digest while the list still holds the old one.
    std::ofstream(installed / "vemi8.exe", std::ios::app) << "!";
    EXPECT_FALSE(check(problem));
    EXPECT_NE(problem.find((installed / "vemi8.exe").string() + " is damaged"), std::string::npos) << problem;

    fs::remove(installed / "vemi8.exe");
    EXPECT_FALSE(check(problem));
    EXPECT_NE(problem.find((installed / "vemi8.exe").string() + " is missing"), std::string::npos) << problem;

    // vemi8.exe is still missing at this point, yet the fault expected in the problem text is that
    // of the list.
    std::ofstream(installed / INSTALLED_LIST, std::ios::app) << "not a digest  x\n";
    EXPECT_FALSE(check(problem));
    EXPECT_NE(problem.find(std::string(INSTALLED_LIST) + " is damaged (line 6)"), std::string::npos) << problem;

    fs::remove(installed / INSTALLED_LIST);
    EXPECT_FALSE(check(problem));
    EXPECT_NE(problem.find(std::string(INSTALLED_LIST) + " is missing"), std::string::npos) << problem;
}

// The list read without waiting and bounded, and a list that lost a file's
// entry or took the line ends of another system named as damaged, not as a
// missing installed file.
TEST_F(Magazine, AListThatIsNoPlainFileOrLostAnEntryIsNamedAsSuch)
{
    const fs::path list = installed / INSTALLED_LIST;
    const std::string whole = file_text(list);
    struct Case {
        const char* what;
        const char* named;
    };
    const Case cases[] = {
        {"fifo", " is not a plain file"},
        {"zero", " is not a plain file"},
        {"crlf", " is damaged (line 1)"},
        {"entry removed", " is damaged (it does not list start.exe)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry of the case before must go first: opening the FIFO for writing could block,
        // and writing through the link would go to /dev/zero instead of into a new list.
        fs::remove(list);
        const std::string what = c.what;
        if (what == "fifo") {
            // With no writer at the other end, an ordinary blocking open for reading would hang
            // the test here.
            ASSERT_EQ(mkfifo(list.c_str(), 0600), 0);
        } else if (what == "zero") {
            fs::create_symlink("/dev/zero", list);
        } else if (what == "crlf") {
            std::string crlf;
            for (char ch : whole) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            std::ofstream(list) << crlf;
        } else {
            // Dropping everything up to the first line end removes the entry of start.exe and
            // leaves four well-formed lines.
            std::ofstream(list) << whole.substr(whole.find('\n') + 1);
        }
        std::string problem;
        EXPECT_FALSE(check(problem));
        EXPECT_NE(problem.find(list.string() + c.named), std::string::npos) << problem;
    }
    fs::remove(list);
    std::ofstream(list) << whole;
}

// Nothing is made before the checks: not a folder inside the installed
// files, nor a lock through a link someone put in its place.
TEST_F(Magazine, NothingIsWrittenOutsideItsPlace)
{
    std::string problem;
    ASSERT_TRUE(check(problem)) << problem;
    // The parent folder does not exist either, so the check below also catches a parent made
    // before the refusal.
    EXPECT_FALSE(prepare_user_magazine(magazine, "", (installed / "vemi8" / "magazine").string(), problem));
    EXPECT_NE(problem.find("inside the installed files"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(installed / "vemi8")) << "a folder was made inside the installed files";

    ASSERT_TRUE(prepare(problem)) << problem;
    const fs::path victim = root / "victim";
    fs::remove(user() / ".vemi8.lock");
    // The target does not exist, so opening the lock through the link with permission to create
    // would make `victim`.
    fs::create_symlink(victim, user() / ".vemi8.lock");
    EXPECT_FALSE(prepare(problem));
    EXPECT_NE(problem.find(".vemi8.lock: it is a symbolic link"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(victim)) << "the lock was made through the planted link";
}

TEST_F(Magazine, IsMadeOnceOfLinksAndMendedWhenBroken)
{
    // Installed once more than now: the link made to it must go later.
    const std::string listed_before = file_text(installed / INSTALLED_LIST);
    std::ofstream(installed / "vemi8.-9-") << "nine";
    std::ofstream(installed / INSTALLED_LIST, std::ios::app) << sha256_of_bytes("nine", 4) << "  vemi8.-9-\n";
    std::string problem;
    ASSERT_TRUE(prepare(problem)) << problem;
    expect_links_to(user(), installed);
    ASSERT_TRUE(fs::is_symlink(user() / "vemi8.-9-"));
    fs::remove(installed / "vemi8.-9-");
    std::ofstream(installed / INSTALLED_LIST) << listed_before;

    // A run's own files, a link gone, one wrong, one replaced by a file, a
    // link to a file no longer installed, a new link left by a start cut short.
    std::ofstream(user() / "vemi8.cfg") << "051";
    std::ofstream(user() / "vemi0001.png") << "png";
    fs::remove(user() / "vemi8.exe");
    fs::remove(user() / "start.exe");
    fs::create_symlink("/nowhere/start.exe", user() / "start.exe");
    // The link must be removed before the write, or the text would go through it into the
    // installed file.
    fs::remove(user() / "vemi8.-5-");
    std::ofstream(user() / "vemi8.-5-") << "half a copy";
    fs::create_symlink(installed / "start.exe", user() / ".vemi8-new-999999999-start.exe");
    // The reader's own link into the installed files, and what a start.exe
    // killed while writing its settings left.
    fs::create_symlink(installed / "start.exe", user() / "my-start-link");
    std::ofstream(user() / "vemi8.cfg.999999999.3.1f") << "05";

    ASSERT_TRUE(prepare(problem)) << problem;
    expect_links_to(user(), installed);
    // `symlink_status` looks at the link itself. A plain `exists` would follow it to the removed
    // file and answer false even if the link were still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(user() / "vemi8.-9-")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(user() / ".vemi8-new-999999999-start.exe")));
    EXPECT_FALSE(fs::exists(user() / "vemi8.cfg.999999999.3.1f"));
    EXPECT_EQ(fs::read_symlink(user() / "my-start-link"), installed / "start.exe")
        << "mending keeps the reader's links";
    std::string cfg;
    std::ifstream(user() / "vemi8.cfg") >> cfg;
    EXPECT_EQ(cfg, "051");
    EXPECT_TRUE(fs::exists(user() / "vemi0001.png"));
    // The installed files were only read.
    std::string text;
    std::getline(std::ifstream(installed / "vemi8.-5-"), text);
    EXPECT_EQ(text, "contents of vemi8.-5-");
}

TEST_F(Magazine, StartsAtOnceShareTheDirectoryAndLeaveTheReadersFilesAlone)
{
    std::string problem;
    ASSERT_TRUE(prepare(problem)) << problem;
    std::ofstream(user() / "vemi8.cfg") << "012";
    // Four starts at once, each also finding a link gone that another mends.
    std::vector<pid_t> children;
    for (int c = 0; c < 4; ++c) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int round = 0; round < 40; ++round) {
                std::error_code ignored;
                // Even rounds remove one link and odd rounds the other. The error code keeps a
                // removal that fails from throwing in the child.
                fs::remove(user() / (round % 2 == 0 ? "vemi8.exe" : "vemi8txt.dat"), ignored);
                std::string why;
                // The child uses the `magazine` filled before the fork and reports by exit status.
                // `_exit` keeps it from running on into the rest of the test and TearDown, which
                // would delete the directory under the other starts.
                if (!prepare_user_magazine(magazine, "", user().string(), why)) _exit(1);
            }
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal counts as failed too, not just one that returned 1.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a start failed";
    }
    // Each removal was followed by its own start's mending.
    expect_links_to(user(), installed);
    for (const fs::directory_entry& e : fs::directory_iterator(user()))
        EXPECT_NE(e.path().filename().string().rfind(".vemi8-new-", 0), 0u) << e.path();
    std::string cfg;
    std::ifstream(user() / "vemi8.cfg") >> cfg;
    EXPECT_EQ(cfg, "012");
}

TEST_F(Magazine, AnIssueOfItsOwnTakesItsDataFilesFromItsFolder)
{
    const fs::path issue = root / "my issue";
    fs::create_directories(issue);
    std::ofstream(issue / "vemi8txt.dat") << "text";
    std::ofstream(issue / "vemi8.-6-") << "pictures";
    std::string problem;
    // Two of the three data files are there; the missing one must be named with its path in the
    // issue's folder, although an installed file of that name exists.
    EXPECT_FALSE(prepare(problem, issue.string()));
    EXPECT_NE(problem.find((issue / "vemi8.-5-").string() + " is missing"), std::string::npos) << problem;

    std::ofstream(issue / "vemi8.-5-") << "font";
    ASSERT_TRUE(prepare(problem, issue.string())) << problem;
    const fs::path dir = user_magazine_dir(data.string(), issue.string());
    EXPECT_EQ(dir.parent_path(), data / "issues");
    // The space of "my issue" becomes an underscore, and more follows the hyphen. The last check
    // of this test shows that a folder of the same name elsewhere gets another directory.
    EXPECT_EQ(dir.filename().string().rfind("my_issue-", 0), 0u) << dir;
    expect_links_to(dir, issue);
    EXPECT_NE(dir, user_magazine_dir(data.string(), (root / "other/my issue").string()));
}

TEST_F(Magazine, ADirectoryThatCannotBeUsedIsNamedAndNothingIsWritten)
{
    std::string problem;
    // A folder where a file belongs.
    ASSERT_TRUE(prepare(problem)) << problem;
    fs::remove(user() / "vemi8.exe");
    // The inner folder keeps the place from being cleared by a simple removal, which works on
    // empty directories.
    fs::create_directories(user() / "vemi8.exe" / "inside");
    EXPECT_FALSE(prepare(problem));
    EXPECT_NE(problem.find((user() / "vemi8.exe").string()), std::string::npos) << problem;
    fs::remove_all(user() / "vemi8.exe");

    // The place of the directory taken by a file.
    fs::remove_all(data);
    fs::create_directories(data.parent_path());
    std::ofstream(data) << "a file";
    EXPECT_FALSE(prepare(problem));
    EXPECT_NE(problem.find("is not a directory"), std::string::npos) << problem;
    fs::remove(data);

    // Inside the installed files.
    EXPECT_TRUE(check(problem));
    EXPECT_FALSE(prepare_user_magazine(magazine, "", (installed / "magazine").string(), problem));
    EXPECT_NE(problem.find("inside the installed files"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(installed / "magazine" / "start.exe"));

    // A directory that cannot be made, even by root.
    EXPECT_FALSE(prepare_user_magazine(magazine, "", "/proc/self/vemi8/magazine", problem));
    EXPECT_NE(problem.find("cannot make the magazine directory /proc/self/vemi8/magazine"), std::string::npos)
        << problem;

    // A directory without the right to write (root may write anyway).
    if (geteuid() != 0) {
        fs::create_directories(data);
        // The data directory exists but admits no new entries, so the magazine directory below it
        // cannot be made. TearDown restores the mode.
        chmod(data.c_str(), 0555);
        EXPECT_FALSE(prepare(problem));
        EXPECT_NE(problem.find("cannot make the magazine directory " + user().string()), std::string::npos) << problem;
    }
}

}  // namespace
