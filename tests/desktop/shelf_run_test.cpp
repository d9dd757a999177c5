// The installed vemi8 on issues as people keep them, headless: a ZIP, an LHA
// archive and a 1.44 MB diskette image of the demo issue with names in
// capitals show the demo issue's screens; the set-up questions are asked
// once in all; with several issues read, the shelf comes first and opens
// the one chosen.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/desktop/installation.h"
#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using desktop_test::installation;
using desktop_test::run;
using test_support::read_file;
using test_support::write_file;

const fs::path MAGAZINE = VEMI_BUILD_DIR "/magazine";

// The menu's first screen, once it stands.
const char SNAP_MENU[] = "wait-mode 0x101 20000\nwait-stable 500 20000\nsnap SNAP\nquit\n";
// The set-up answers: no sound, no intro, a key after the closing note.
const char ANSWERS[] = "wait-mode 3 20000\ntype 5\ntype n\nkey 57\n";

struct ShelfRun : testing::Test {
    test_support::ScratchDir scratch{"desktop-shelf-run"};
    fs::path data;
    int snaps = 0;

    void SetUp() override
    {
        for (const char* tool : {"zip", "lha", "mkfs.fat", "mcopy", "mmd"})
            if (!test_support::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(installation().ok) << installation().problem;
        data = scratch.path() / "data";
        fs::create_directories(scratch.path() / "home");
    }
    void TearDown() override
    {
        if (HasFailure()) scratch.keep();
    }

    // vemi8 with `arguments`, headless with `script` (SNAP in it becomes a
    // fresh snapshot's path, returned in `snap`), standard input not a
    // terminal, as from the desktop.
    int vemi8(const std::vector<std::string>& arguments, std::string script, std::string* output,
              fs::path* snap = nullptr, const std::vector<std::string>& language = {"LANGUAGE=en"})
    {
        const fs::path shot = scratch.path() / ("snap" + std::to_string(++snaps) + ".png");
        if (const std::size_t at = script.find("SNAP"); at != std::string::npos) script.replace(at, 4, shot.string());
        if (snap != nullptr) *snap = shot;
        const fs::path script_file = scratch.path() / ("script" + std::to_string(snaps));
        write_file(script_file, script);
        std::vector<std::string> argv = {(installation().prefix / "bin/vemi8").string()};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<std::string> environment = {"HOME=" + (scratch.path() / "home").string(),
                                                "XDG_DATA_HOME=" + data.string(),
                                                "XDG_CONFIG_HOME=" + (scratch.path() / "config").string(),
                                                "VEMI_HOST=headless", "VEMI_SCRIPT=" + script_file.string()};
        environment.insert(environment.end(), language.begin(), language.end());
        return run(argv, output, environment);
    }

    // The demo issue in archives and an image, its folder and files in capitals.
    void pack_demo_issue()
    {
        const fs::path src = scratch.path() / "src";
        fs::create_directories(src / "AUSGABE8");
        for (const char* name : {"vemi8txt.dat", "vemi8.-6-", "vemi8.-5-", "vemi8.-3-"}) {
            std::string capital = name;
            for (char& c : capital) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            fs::copy_file(MAGAZINE / name, src / "AUSGABE8" / capital);
        }
        std::string out;
        ASSERT_EQ(
            run({"sh", "-c",
                 "cd '" + src.string() + "' && zip -q -r ../A8ZIP.ZIP AUSGABE8 && lha aq ../A8LHA.LZH AUSGABE8/*"},
                &out),
            0)
            << out;
        const std::string image = (scratch.path() / "A8DISK.IMG").string();
        ASSERT_EQ(run({"mkfs.fat", "-C", image, "1440"}, &out), 0) << out;
        ASSERT_EQ(run({"mmd", "-i", image, "::/AUSGABE8"}, &out), 0) << out;
        ASSERT_EQ(run({"sh", "-c", "mcopy -i '" + image + "' '" + src.string() + "'/AUSGABE8/* ::/AUSGABE8/"}, &out), 0)
            << out;
    }
};

TEST_F(ShelfRun, ArchivesAndImagesShowTheDemoIssueAndTheShelfOpensTheOneChosen)
{
    pack_demo_issue();
    std::string out;
    fs::path demo_snap, snap;
    ASSERT_EQ(vemi8({}, std::string(ANSWERS) + SNAP_MENU, &out, &demo_snap), 0) << out;
    const std::string demo_screen = read_file(demo_snap);
    ASSERT_FALSE(demo_screen.empty()) << out;

    // No answers in these scripts: a question would time the script out.
    for (const char* file : {"A8ZIP.ZIP", "A8LHA.LZH", "A8DISK.IMG"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(vemi8({"--issue", (scratch.path() / file).string()}, SNAP_MENU, &out, &snap), 0) << out;
        EXPECT_EQ(read_file(snap), demo_screen) << "not the demo issue's screen";
    }

    ASSERT_EQ(vemi8({"--list"}, "", &out), 0) << out;
    for (const char* name : {"A8ZIP\t", "A8LHA\t", "A8DISK\t", "vemi8\t"})
        EXPECT_NE(out.find(name), std::string::npos) << name << " is not on the shelf:\n" << out;

    // Newest first: 1 A8DISK, 2 A8LHA, 3 A8ZIP, 4 vemi8.
    ASSERT_EQ(vemi8({}, std::string("wait-mode 3 20000\nwait-stable 300 20000\ntype 3\n") + SNAP_MENU, &out, &snap), 0)
        << out;
    EXPECT_NE(out.find("Welche Ausgabe willst du lesen?"), std::string::npos) << out;
    EXPECT_NE(out.find("3 A8ZIP"), std::string::npos) << out;
    EXPECT_EQ(read_file(snap), demo_screen);
    ASSERT_EQ(vemi8({"--list"}, "", &out), 0) << out;
    EXPECT_EQ(out.rfind("A8ZIP\t", 0), 0u) << "the issue chosen is the newest read:\n" << out;

    // Now 1 A8ZIP, 2 A8DISK: a click on the second line (text row 3 of the
    // mouse driver's 640 x 200 screen) opens it.
    ASSERT_EQ(vemi8({}, std::string("wait-mode 3 20000\nwait-stable 300 20000\nmouse 100 28\nclick left\n") + SNAP_MENU,
                    &out, &snap),
              0)
        << out;
    EXPECT_EQ(read_file(snap), demo_screen);
    ASSERT_EQ(vemi8({"--list"}, "", &out), 0) << out;
    EXPECT_EQ(out.rfind("A8DISK\t", 0), 0u) << "the issue clicked is the newest read:\n" << out;

    ASSERT_EQ(vemi8({"--forget", "A8LHA"}, "", &out), 0) << out;
    ASSERT_EQ(vemi8({"--list"}, "", &out), 0) << out;
    EXPECT_EQ(out.find("A8LHA"), std::string::npos) << out;
    EXPECT_NE(vemi8({"--forget", "A8LHA"}, "", &out), 0) << out;
}

TEST_F(ShelfRun, AnArchiveWithoutAnIssueIsNamedAndNothingIsShelved)
{
    write_file(scratch.path() / "notes.txt", "Hallo\n");
    std::string out;
    ASSERT_EQ(run({"sh", "-c", "cd '" + scratch.path().string() + "' && zip -q NOTES.ZIP notes.txt"}, &out), 0) << out;
    EXPECT_EQ(vemi8({"--issue", (scratch.path() / "NOTES.ZIP").string()},
                    "wait-mode 3 20000\nwait-stable 300 20000\nquit\n", &out),
              1);
    EXPECT_NE(out.find("holds no issue"), std::string::npos) << out;
    ASSERT_EQ(vemi8({"--list"}, "", &out), 0) << out;
    EXPECT_NE(out.find("the shelf is empty"), std::string::npos) << out;
}

// The shelf's, the archives' and the command line's words in the reader's
// language, from the installed catalogue.
TEST_F(ShelfRun, TheShelfAndTheArchivesSpeakTheReadersLanguage)
{
    write_file(scratch.path() / "notes.txt", "Hallo\n");
    std::string out;
    ASSERT_EQ(run({"sh", "-c", "cd '" + scratch.path().string() + "' && zip -q NOTES.ZIP notes.txt"}, &out), 0) << out;
    const std::string notes = (scratch.path() / "NOTES.ZIP").string();
    const struct {
        std::string language;
        std::vector<std::string> arguments;
        int status;
        const char* said;
    } cases[] = {
        {"LANGUAGE=de", {"--list"}, 0, "vemi8: das Regal ist leer"},
        {"LANG=de_DE.UTF-8", {"--forget", "NOPE"}, 1, "keine Ausgabe namens NOPE steht im Regal"},
        {"LC_ALL=de_DE.UTF-8", {"--issue", notes}, 1, " enthält keine Ausgabe: kein Ordner darin hat"},
        {"LANGUAGE=de", {"--help"}, 0, "Stehen mehrere Ausgaben im Regal, kommt zuerst das Regal."},
        {"LANGUAGE=de", {"--frobnicate"}, 2, "vemi8: unbekanntes Argument: --frobnicate\nAufruf: vemi8"},
        {"LANG=C", {"--forget", "NOPE"}, 1, "no issue called NOPE is on the shelf"},
        {"LANG=fr_FR.UTF-8", {"--issue", notes}, 1, " holds no issue: no folder in it has"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language + " " + c.arguments[0]);
        // Only the case's variable names a language.
        const std::vector<std::string> language = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", c.language};
        EXPECT_EQ(vemi8(c.arguments, "quit\n", &out, nullptr, language), c.status) << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
    }
}

}  // namespace
