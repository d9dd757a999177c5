// The command line: exit statuses 0, 1 and 2, findings on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "magtext/issue_format.h"
#include "tests/support/child_process.h"
#include "tools_fixture.h"

namespace {

// vemi-issue with its arguments, in English unless `language` names
// another; its exit status and standard error.
test_support::PipedRun run_tool(const std::vector<std::string>& args, const std::string& language = "LANGUAGE=en")
{
    // The default LANGUAGE=en lets the tests below look for English words whatever the machine's
    // own language; a test of another language passes its own setting.
    test_support::ChildSetup tool;
    tool.program = VEMI_ISSUE_TOOL;
    tool.arguments = args;
    // Only `language` names a language.
    tool.environment = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", language};
    return test_support::run_piped(tool, "", std::chrono::seconds(30));
}

// Status 0 stands for a sound issue or a request for help, 1 for a proper command whose issue has
// an error, 2 for a command line that cannot be used. check is run in both its forms, on one
// folder and on three files.
TEST(Cli, ExitStatusTellsSoundBrokenAndUsage)
{
    tools_test::ScratchDir dir;
    const auto& demo = tools_test::demo_issue();
    tools_test::write_bytes(dir.path() / "good" / TEXT_FILE_NAME, demo.text);
    tools_test::write_bytes(dir.path() / "good" / PICTURE_FILE_NAME, demo.pictures);
    tools_test::write_bytes(dir.path() / "good" / FONT_FILE_NAME, demo.font);
    // This is 96 bytes below the 4096 a font needs, 256 characters of 16 rows with one byte a row.
    // The demo font must hold at least 4000 bytes, or the range would run past its end.
    std::vector<uint8_t> short_font(demo.font.begin(), demo.font.begin() + 4000);
    tools_test::write_bytes(dir.path() / "short-font", short_font);

    EXPECT_EQ(run_tool({"check", (dir.path() / "good").string()}).status, 0);

    const std::string good = (dir.path() / "good").string();
    // The files are given as text, pictures, font. The first two have just passed as part of the
    // folder, so the short font alone accounts for the status of 1.
    const test_support::PipedRun broken =
        run_tool({"check", good + "/vemi8txt.dat", good + "/vemi8.-6-", (dir.path() / "short-font").string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.errors.find("short-font: error: font of 4000 bytes, at least 4096"), std::string::npos)
        << broken.errors;

    EXPECT_EQ(run_tool({}).status, 2);
    EXPECT_EQ(run_tool({"check"}).status, 2);
    // Two paths fit neither form of check, so their count is the fault and gives 2. A file that
    // cannot be read gives 1 instead, as the language test shows with its lacking font.
    EXPECT_EQ(run_tool({"check", "a", "b"}).status, 2);
    EXPECT_EQ(run_tool({"build", "--source"}).status, 2);
    EXPECT_EQ(run_tool({"frobnicate"}).status, 2);
    EXPECT_EQ(run_tool({"--help"}).status, 0);
}

// An issue in a ZIP, its folder and files in capitals, is checked and
// exported as its folder would be; an archive without one is named.
TEST(Cli, AnIssueInAnArchiveIsCheckedAndExportedWhateverTheCase)
{
    if (!test_support::have_program("zip")) GTEST_SKIP() << "zip is not installed";
    tools_test::ScratchDir dir;
    const auto& demo = tools_test::demo_issue();
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8TXT.DAT", demo.text);
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8.-6-", demo.pictures);
    tools_test::write_bytes(dir.path() / "src/AUSGABE8/VEMI8.-5-", demo.font);
    // A file beside the issue's folder, so the tool has to find the issue among other entries of
    // A8.ZIP. Packed alone into NONE.ZIP, it makes the archive without an issue.
    tools_test::write_bytes(dir.path() / "src/LIESMICH.TXT", std::vector<uint8_t>{'h', 'i'});
    test_support::ChildSetup zip;
    zip.program = "zip";
    // zip stores paths as they are named from its working folder. Running in src gives entries
    // such as AUSGABE8/VEMI8TXT.DAT, without the scratch path, and puts ../A8.ZIP beside src, not
    // inside what is being packed.
    zip.directory = (dir.path() / "src").string();
    zip.arguments = {"-q", "-r", "../A8.ZIP", "AUSGABE8", "LIESMICH.TXT"};
    ASSERT_EQ(test_support::run_piped(zip, "", std::chrono::seconds(30)).status, 0);
    zip.arguments = {"-q", "../NONE.ZIP", "LIESMICH.TXT"};
    ASSERT_EQ(test_support::run_piped(zip, "", std::chrono::seconds(30)).status, 0);

    EXPECT_EQ(run_tool({"check", (dir.path() / "src/AUSGABE8").string()}).status, 0) << "capitals in a folder";
    const test_support::PipedRun checked = run_tool({"check", (dir.path() / "A8.ZIP").string()});
    EXPECT_EQ(checked.status, 0) << checked.errors;
    const test_support::PipedRun exported =
        run_tool({"export-html", (dir.path() / "A8.ZIP").string(), (dir.path() / "web").string()});
    EXPECT_EQ(exported.status, 0) << exported.errors;
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() / "web/index.html"));
    const test_support::PipedRun none = run_tool({"check", (dir.path() / "NONE.ZIP").string()});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.errors.find("holds no issue"), std::string::npos) << none.errors;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// The arguments are taken by value and the grown copy is returned, so a caller can pass a braced
// list. Each font gets a --font of its own: two fonts add four words.
std::vector<std::string> with_fonts(std::vector<std::string> args)
{
    for (const auto& font : tools_test::issue_fonts()) {
        args.push_back("--font");
        args.push_back(font);
    }
    return args;
}

// A new issue builds and checks without a word; the title picture carries
// its number and name; a folder in use is refused.
TEST(Cli, NewIssueBuildsAndChecksSound)
{
    tools_test::ScratchDir dir;
    const std::string src = (dir.path() / "neu").string(), out = (dir.path() / "out").string();
    const auto made = run_tool({"new", src, "--number", "3", "--name", "PIXEL"});
    ASSERT_EQ(made.status, 0) << made.errors;
    const auto built = run_tool(with_fonts({"build", "--source", src, "--out", out}));
    EXPECT_EQ(built.status, 0) << built.errors;
    EXPECT_EQ(built.errors, "");
    const auto checked = run_tool({"check", out});
    EXPECT_EQ(checked.status, 0) << checked.errors;
    EXPECT_EQ(checked.errors, "");
    EXPECT_NE(checked.output.find("sound (0 warnings)"), std::string::npos) << checked.output;

    // src is now filled by the first call. A second new there must stop with 1 rather than write
    // over what an author may have changed.
    const auto again = run_tool({"new", src});
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.errors.find("not an empty folder"), std::string::npos) << again.errors;
    // A number of 0 counts as a usage error, status 2, while the overlong name below gives 1.
    // After either, the folder must not exist, so a refused call leaves no half-made issue.
    EXPECT_EQ(run_tool({"new", (dir.path() / "n2").string(), "--number", "0"}).status, 2);
    EXPECT_FALSE(fs::exists(dir.path() / "n2"));
    EXPECT_EQ(run_tool({"new", (dir.path() / "n3").string(), "--name", "VIEL ZU LANGER NAME"}).status, 1);
    EXPECT_FALSE(fs::exists(dir.path() / "n3"));

    // The number and the name are drawn: the pictures differ from another issue's.
    const auto other = run_tool({"new", (dir.path() / "n4").string(), "--number", "4", "--name", "PIXEL"});
    ASSERT_EQ(other.status, 0) << other.errors;
    // Both issues are named PIXEL and only the number differs, 3 against 4, so unequal bytes show
    // that the number reaches the picture.
    EXPECT_NE(tools_test::read_bytes(fs::path(src) / "pictures" / "background.png"),
              tools_test::read_bytes(dir.path() / "n4" / "pictures" / "background.png"));
}

// Each page fault in a source, warned of by build at the source's line and
// by check at the data file's line, both with the reader's page.
TEST(Cli, BuildAndCheckWarnOfPageFaults)
{
    tools_test::ScratchDir dir;
    const fs::path src = dir.path() / "src";
    ASSERT_EQ(run_tool({"new", src.string()}).status, 0);
    std::string article;
    for (int i = 1; i <= 51; ++i) article += i == 24 ? "\n" : i == 25 ? "^3Zwischentitel\n" : "Text, der weitergeht\n";
    tools_test::write_text(src / "articles" / "ERSTER00.txt", article);
    // The title of the second entry is a colour code and nothing else: it is not empty in the
    // file, yet it shows no character.
    tools_test::write_text(src / "contents.txt", "VORWORT0 | Vorwort\nERSTER00 | ^3\n");
    const std::string out = (dir.path() / "out").string();
    const auto built = run_tool(with_fonts({"build", "--source", src.string(), "--out", out}));
    EXPECT_EQ(built.status, 0) << built.errors;
    for (const char* warning : {"articles/ERSTER00.txt:25: warning: heading in the last row of page 1",
                                "articles/ERSTER00.txt:51: warning: the last page, page 3, holds only 1 line",
                                "contents.txt:2: warning: entry 'ERSTER00' has an empty title"})
        EXPECT_NE(built.errors.find(warning), std::string::npos) << warning << "\n" << built.errors;
    EXPECT_EQ(built.errors.find("vemi8txt.dat"), std::string::npos) << "told twice:\n" << built.errors;

    const auto checked = run_tool({"check", out});
    EXPECT_EQ(checked.status, 0) << checked.errors;
    // Contents: 4 lines; VORWORT0's 11 lines from its separator's line on; then ERSTER00's.
    const long section = 4 + 11 + 1;
    for (const std::string& warning :
         {"vemi8txt.dat:" + std::to_string(section + 24)
              + ": warning: article 'ERSTER00': heading in the last row of page 1",
          "vemi8txt.dat:" + std::to_string(section + 50) + ": warning: article 'ERSTER00': the last page, page 3",
          std::string("vemi8txt.dat:3: warning: entry 'ERSTER00' has an empty title")})
        EXPECT_NE(checked.errors.find(warning), std::string::npos) << warning << "\n" << checked.errors;
}

// A name that would reach outside the source folder is refused at its line,
// and the file it points to is never read into the issue.
TEST(Cli, BuildRefusesEntryNamesThatArePaths)
{
    tools_test::ScratchDir dir;
    const fs::path src = dir.path() / "a" / "b" / "src";
    ASSERT_EQ(run_tool({"new", src.string()}).status, 0);
    tools_test::write_text(dir.path() / "a" / "xy.txt", "geheim\n");
    // Each name is eight characters long, like VORWORT0, so it is the slash or backslash in it,
    // not the length, that gets it refused.
    const std::pair<const char*, const char*> cases[] = {
        {"../../xy", "../../xy"}, {"..\\\\xy00", "..\\\\xy00"}, {"AB/CDEFG", "AB/CDEFG"}};
    for (const auto& [name, shown] : cases) {
        tools_test::write_text(src / "contents.txt", std::string("VORWORT0 | Vorwort\n") + name + " | Fremd\n");
        const std::string out = (dir.path() / "out").string();
        const auto built = run_tool(with_fonts({"build", "--source", src.string(), "--out", out}));
        EXPECT_EQ(built.status, 1) << name;
        EXPECT_NE(built.errors.find(std::string("contents.txt:2: error: name '") + shown + "' holds '/'"),
                  std::string::npos)
            << built.errors;
        // The cases share one output folder, so a text file left by an earlier case would be
        // caught here too; a refused build must write none.
        EXPECT_FALSE(fs::exists(fs::path(out) / TEXT_FILE_NAME)) << name;
    }
}

// The tool's words in the reader's language, from the catalogue beside it:
// its help, its own errors, the findings and the messages of the issue's
// files; English for any other language.
TEST(Cli, SpeaksTheReadersLanguage)
{
    tools_test::ScratchDir dir;
    const auto& demo = tools_test::demo_issue();
    const std::string good = (dir.path() / "good").string();
    tools_test::write_bytes(dir.path() / "good" / TEXT_FILE_NAME, demo.text);
    tools_test::write_bytes(dir.path() / "good" / PICTURE_FILE_NAME, demo.pictures);
    std::vector<uint8_t> short_font(demo.font.begin(), demo.font.begin() + 4000);
    tools_test::write_bytes(dir.path() / "short-font", short_font);
    // "good" lacks its font file.
    const std::string short_font_path = (dir.path() / "short-font").string();
    // C and French must both fall back to English. The status does not depend on the language: the
    // unknown command gives 2 in German and in English.
    const struct {
        const char* language;
        std::vector<std::string> arguments;
        int status;
        const char* said;  // in standard output and standard error
    } cases[] = {
        {"LANGUAGE=de", {"--help"}, 0, "Aufruf: vemi-issue build --source ORDNER --out ORDNER"},
        {"LANG=de_DE.UTF-8", {"--help"}, 0, "Rückgabewert 2 bei falscher Befehlszeile."},
        {"LANGUAGE=de", {"frobnicate"}, 2, "vemi-issue: unbekannter Befehl „frobnicate“"},
        {"LC_ALL=de_DE.UTF-8", {"build", "--source"}, 2, "vemi-issue: --source braucht einen Wert"},
        {"LANGUAGE=de",
         {"check", good + "/vemi8txt.dat", good + "/vemi8.-6-", short_font_path},
         1,
         "short-font: Fehler: Schrift von 4000 Bytes, mindestens 4096 (256 Zeichen mit 16 Zeilen)"},
        {"LANGUAGE=de", {"check", good}, 1, "vemi8.-5-: Fehler: lässt sich nicht lesen ("},
        {"LANGUAGE=de", {"draw-pictures", "--out", good, "--number", "0"}, 2, "--number 0: geben Sie 1 bis "},
        {"LANG=C", {"frobnicate"}, 2, "vemi-issue: unknown command 'frobnicate'"},
        {"LANG=fr_FR.UTF-8", {"check", good}, 1, "vemi8.-5-: error: cannot be read ("},
    };
    for (const auto& c : cases) {
        // The first argument is read here, so each case needs at least one.
        SCOPED_TRACE(std::string(c.language) + " " + c.arguments[0]);
        const test_support::PipedRun run = run_tool(c.arguments, c.language);
        EXPECT_EQ(run.status, c.status) << run.errors;
        // Help and errors may come on different streams, so both are joined and searched as one; a
        // case says what is to be read, not where.
        EXPECT_NE((run.output + run.errors).find(c.said), std::string::npos) << run.output << run.errors;
    }
}

}  // namespace
