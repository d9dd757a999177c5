// Issues as people keep them: folders with names in capitals, archives made
// with Debian's own zip and lha, a 1.44 MB diskette image made with mkfs.fat
// and mcopy, and hostile archives that try to write elsewhere, hold too
// much or hold no single issue.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "desktop/issue_files.h"
#include "desktop/issue_unpack.h"
#include "desktop/sha256.h"
#include "tests/desktop/installation.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using desktop_test::run;
using test_support::have_program;
using test_support::ScratchDir;

// Checks finding and unpacking of issues against real containers rather than stored samples. Each
// test copies the built demo issue under capital names into its own scratch folder, packs it with
// outside programs or a short Python script, and hands the result to the code under test.
// Successful runs are judged by file hashes and an exact listing of the target folder, refused
// ones by a piece of the message and by what is left on disk. The demo issue must have been built
// beforehand, and the tests only read it.
const fs::path MAGAZINE = VEMI_BUILD_DIR "/magazine";
// The demo issue's files as DOS named them on a diskette.
const std::map<std::string, std::string> CAPITALS = {{"vemi8txt.dat", "VEMI8TXT.DAT"},
                                                     {"vemi8.-6-", "VEMI8.-6-"},
                                                     {"vemi8.-5-", "VEMI8.-5-"},
                                                     {"vemi8.-3-", "VEMI8.-3-"}};

// The demo issue in `dir`, its files named in capitals.
void lay_out_capitals(const fs::path& dir)
{
    fs::create_directories(dir);
    // copy_file throws if the source is missing or the target exists, so `dir` must not already
    // hold these names.
    for (const auto& [name, capital] : CAPITALS) fs::copy_file(MAGAZINE / name, dir / capital);
}

// Every path below `root` (files, links, folders).
std::vector<std::string> everything_below(const fs::path& root)
{
    std::vector<std::string> all;
    for (const auto& e : fs::recursive_directory_iterator(root)) all.push_back(fs::relative(e.path(), root).string());
    // Directory iteration has no fixed order; sorting lets two listings be compared with ==.
    std::sort(all.begin(), all.end());
    return all;
}

void require(const std::vector<const char*>& tools)
{
    for (const char* tool : tools)
        if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
}

// A zip written by Python's zipfile, which stores a member name as given
// (ZipInfo keeps even a leading slash): members of NAME, SOURCE pairs
// (SOURCE a file, or "@N" for N zero bytes).
std::string python_zip(const fs::path& zip, const std::vector<std::pair<std::string, std::string>>& members)
{
    // Names and paths are pasted into single-quoted Python literals as they stand, so they must
    // hold no quote or backslash. Only the zip's own path travels as an argument.
    std::string code = "import sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n";
    for (const auto& [name, source] : members) {
        // "@40000000" becomes b'\0' * 40000000, so a huge member needs no huge file on disk.
        const std::string data =
            source[0] == '@' ? "b'\\0' * " + source.substr(1) : "open('" + source + "', 'rb').read()";
        // A ZipInfo made by hand defaults to stored, whatever the ZipFile was opened with, so
        // deflate is asked for again here.
        code += "z.writestr(zipfile.ZipInfo('" + name + "'), " + data + ", zipfile.ZIP_DEFLATED)\n";
    }
    code += "z.close()\n";
    std::string out;
    run({"python3", "-c", code, zip.string()}, &out);
    return out;
}

TEST(IssueFolders, DataFilesAreFoundWhateverTheCaseButNotTwice)
{
    ScratchDir scratch("desktop-case");
    const fs::path dir = scratch.path() / "AUSGABE8";
    lay_out_capitals(dir);
    IssueFolder folder;
    std::string problem;
    ASSERT_TRUE(find_issue_files(dir.string(), folder, problem)) << problem;
    EXPECT_EQ(folder.paths[0], (dir / "VEMI8TXT.DAT").string());
    EXPECT_EQ(folder.paths[3], (dir / "VEMI8.-3-").string());
    EXPECT_EQ(folder.paths[4], "") << "the issue brings only one piece of music";

    // A third spelling of a name already there. It needs a file system that tells case apart;
    // elsewhere the copy itself would throw.
    fs::copy_file(MAGAZINE / "vemi8txt.dat", dir / "Vemi8Txt.Dat");
    EXPECT_FALSE(find_issue_files(dir.string(), folder, problem));
    EXPECT_NE(problem.find("differ only in case"), std::string::npos) << problem;

    // The double goes first, so that the missing file is the only thing left to complain about.
    fs::remove(dir / "Vemi8Txt.Dat");
    fs::remove(dir / "VEMI8.-5-");
    EXPECT_FALSE(find_issue_files(dir.string(), folder, problem));
    EXPECT_NE(problem.find("vemi8.-5- is missing"), std::string::npos) << problem;
}

// Each kind of container holds the demo issue in a folder in capitals, beside
// files that are no part of it: only the issue's files come out, under the
// names the programs open, byte for byte.
TEST(IssueArchives, ZipLhaAndADisketteImageGiveTheIssueAndNothingElse)
{
    require({"zip", "lha", "mkfs.fat", "mcopy", "mmd"});
    ScratchDir scratch("desktop-archives");
    const fs::path work = scratch.path();
    lay_out_capitals(work / "src/AUSGABE8");
    // One stranger lies inside the issue's folder and one beside it, so neither taking the whole
    // folder nor taking the whole archive would pass.
    test_support::write_file(work / "src/AUSGABE8/LIESMICH.TXT", "Viel Spass!\r\n");
    test_support::write_file(work / "src/FILE_ID.DIZ", "VEMi 8\r\n");
    std::string out;
    // The cd makes member names start at AUSGABE8/ instead of the scratch path; `inside` is
    // compared with that folder name below.
    ASSERT_EQ(
        run({"sh", "-c", "cd '" + (work / "src").string() + "' && zip -q -r ../a8.zip AUSGABE8 FILE_ID.DIZ"}, &out), 0)
        << out;
    ASSERT_EQ(
        run({"sh", "-c", "cd '" + (work / "src").string() + "' && lha aq ../a8.lzh AUSGABE8/* FILE_ID.DIZ"}, &out), 0)
        << out;
    const std::string image = (work / "a8.img").string();
    // -C creates the image file, and the size counts blocks of 1024 bytes: 1440 * 1024 = 1474560
    // bytes.
    ASSERT_EQ(run({"mkfs.fat", "-C", image, "1440"}, &out), 0) << out;
    ASSERT_EQ(run({"mmd", "-i", image, "::/AUSGABE8"}, &out), 0) << out;
    // Only the issue's own files go onto the diskette; the two strangers are in the archives
    // alone.
    for (const auto& [name, capital] : CAPITALS)
        ASSERT_EQ(run({"mcopy", "-i", image, (work / "src/AUSGABE8" / capital).string(), "::/AUSGABE8/"}, &out), 0)
            << out;

    struct Case {
        const char* file;
        IssueSourceKind kind;
    };
    for (const Case& c : {Case{"a8.zip", IssueSourceKind::archive}, Case{"a8.lzh", IssueSourceKind::archive},
                          Case{"a8.img", IssueSourceKind::floppy_image}}) {
        SCOPED_TRACE(c.file);
        const std::string source = (work / c.file).string();
        // Starts as a kind that no case expects, so a call that leaves it unset fails the
        // comparison below.
        IssueSourceKind kind = IssueSourceKind::folder;
        std::string problem;
        ASSERT_TRUE(issue_source_kind(source, kind, problem)) << problem;
        EXPECT_EQ(kind, c.kind);
        const fs::path dest = work / (std::string("out-") + c.file);
        std::string inside;
        ASSERT_TRUE(unpack_issue(source, kind, dest.string(), inside, problem)) << problem;
        EXPECT_EQ(inside, "AUSGABE8");
        std::vector<std::string> expected;
        for (const auto& [name, capital] : CAPITALS) {
            expected.push_back(name);
            EXPECT_EQ(sha256_of_file((dest / name).string()), sha256_of_file((MAGAZINE / name).string())) << name;
        }
        std::sort(expected.begin(), expected.end());
        // The exact listing also proves that the files lie directly in `dest`, with no AUSGABE8
        // folder around them.
        EXPECT_EQ(everything_below(dest), expected);
    }
}

// Archives that try to write outside, hold too much or hold no single issue:
// nothing is written anywhere, and the message names what was found.
TEST(IssueArchives, HostileArchivesWriteNothingAndSayWhatTheyHold)
{
    require({"zip", "python3"});
    ScratchDir scratch("desktop-hostile");
    const fs::path work = scratch.path();
    lay_out_capitals(work / "I");
    const std::string text = (work / "I/VEMI8TXT.DAT").string(), pics = (work / "I/VEMI8.-6-").string(),
                      font = (work / "I/VEMI8.-5-").string();
    std::string out;
    // The link bears the text file's name and stands beside real copies of the other two files, so
    // the link is all that is wrong with this issue. --symlinks makes zip store the link itself;
    // without it zip would follow the link and pack the target's contents as a plain file.
    ASSERT_EQ(symlink("/etc/passwd", (work / "VEMI8TXT.DAT").c_str()), 0);
    ASSERT_EQ(run({"sh", "-c",
                   "cd '" + work.string()
                       + "' && cp I/VEMI8.-6- I/VEMI8.-5- . && zip -q --symlinks link.zip "
                         "VEMI8TXT.DAT VEMI8.-6- VEMI8.-5- && rm VEMI8TXT.DAT VEMI8.-6- VEMI8.-5-"},
                  &out),
              0)
        << out;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> members;  // empty: the zip made above
        const char* message;
    };
    // Apart from "no issue", each case holds the text, picture and font files of an issue, so the
    // refusal must come from the one flaw it adds. The 40000000 zero bytes deflate to a tiny
    // fraction of that, so the archive's own size gives no hint of them. In "no issue", README
    // carries the font's bytes, but under a name that does not count.
    const Case cases[] = {
        {"a member that climbs out",
         {{"../VEMI8TXT.DAT", text}, {"../VEMI8.-6-", pics}, {"../VEMI8.-5-", font}},
         "unsafe names, never unpacked: ../VEMI8TXT.DAT"},
        {"absolute paths",
         {{"/tmp/X/VEMI8TXT.DAT", text}, {"/tmp/X/VEMI8.-6-", pics}, {"/tmp/X/VEMI8.-5-", font}},
         "unsafe names, never unpacked: /tmp/X/VEMI8TXT.DAT"},
        {"a link out of the archive", {}, "not plain files: VEMI8TXT.DAT"},
        {"a huge member",
         {{"A/VEMI8TXT.DAT", "@40000000"}, {"A/VEMI8.-6-", pics}, {"A/VEMI8.-5-", font}},
         "more than an issue file may have"},
        {"two issues",
         {{"A/VEMI8TXT.DAT", text},
          {"A/VEMI8.-6-", pics},
          {"A/VEMI8.-5-", font},
          {"B/vemi8txt.dat", text},
          {"B/vemi8.-6-", pics},
          {"B/vemi8.-5-", font}},
         "holds 2 issues (in A/, B/)"},
        {"no issue", {{"A/VEMI8TXT.DAT", text}, {"README", font}}, "holds no issue"},
        {"names that differ only in case",
         {{"VEMI8TXT.DAT", text}, {"vemi8txt.dat", text}, {"VEMI8.-6-", pics}, {"VEMI8.-5-", font}},
         "differ only in case"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `n` grows only when a zip is written here, so the files run hostile1.zip, hostile2.zip,
        // then link.zip, then hostile3.zip.
        const fs::path zip = c.members.empty() ? work / "link.zip" : work / ("hostile" + std::to_string(++n) + ".zip");
        if (!c.members.empty()) {
            ASSERT_EQ(python_zip(zip, c.members), "");
        }
        // Taken after the zip is written, so any difference later comes from unpack_issue. `dest`
        // lies directly in `work`: a member ../VEMI8TXT.DAT joined to it would land at
        // work/VEMI8TXT.DAT and show up in the listing.
        const std::vector<std::string> before = everything_below(work);
        const fs::path dest = work / "out";
        std::string inside, problem;
        EXPECT_FALSE(unpack_issue(zip.string(), IssueSourceKind::archive, dest.string(), inside, problem));
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        EXPECT_EQ(everything_below(work), before) << "something was written";
        // Absolute names would land outside `work`, where the listing cannot see them. The check
        // needs a machine on which /tmp/X does not already exist.
        EXPECT_FALSE(fs::exists("/tmp/X"));
    }
}

TEST(IssueArchives, ADamagedMemberIsNamed)
{
    require({"zip"});
    ScratchDir scratch("desktop-damaged");
    const fs::path work = scratch.path();
    lay_out_capitals(work / "I");
    std::string out;
    ASSERT_EQ(
        run({"sh", "-c", "cd '" + (work / "I").string() + "' && zip -q ../d.zip VEMI8TXT.DAT VEMI8.-6- VEMI8.-5-"},
            &out),
        0)
        << out;
    // A stretch of the text file's compressed bytes turned over.
    std::string bytes = test_support::read_file(work / "d.zip");
    // The text file is packed first, so its data follows a local header of 30 bytes, the 12
    // letters of its name and a short extra field; offset 200 is past all that. Inverting changes
    // every byte in the stretch whatever its value, while the length and the directory at the end
    // stay intact. The archive therefore still opens, and the damage shows only when the member is
    // read.
    for (std::size_t i = 200; i < 400; ++i) bytes[i] = static_cast<char>(~bytes[i]);
    test_support::write_file(work / "d.zip", bytes);
    std::string inside, problem;
    EXPECT_FALSE(
        unpack_issue((work / "d.zip").string(), IssueSourceKind::archive, (work / "out").string(), inside, problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    // The failure comes while unpacking is under way, yet no partly filled folder may remain.
    EXPECT_FALSE(fs::exists(work / "out"));
}

TEST(IssueArchives, AFileThatIsNoArchiveOrAnImageWithoutAnIssueIsSaidSo)
{
    require({"mkfs.fat"});
    ScratchDir scratch("desktop-noissue");
    const fs::path work = scratch.path();
    test_support::write_file(work / "brief.txt", "Hallo!\n");
    std::string out;
    // A properly formatted diskette without a single file: readable as an image, so the complaint
    // must be about the contents.
    ASSERT_EQ(run({"mkfs.fat", "-C", (work / "empty.img").string(), "1440"}, &out), 0) << out;
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"brief.txt", "is no archive that can be read"}, Case{"empty.img", "holds no issue"}}) {
        SCOPED_TRACE(c.file);
        IssueSourceKind kind = IssueSourceKind::folder;
        std::string inside, problem;
        // Telling the kind succeeds even for a plain text file; it is unpack_issue that finds the
        // file unreadable as an archive.
        ASSERT_TRUE(issue_source_kind((work / c.file).string(), kind, problem)) << problem;
        EXPECT_FALSE(unpack_issue((work / c.file).string(), kind, (work / "out").string(), inside, problem));
        EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
    }
}

}  // namespace
