// Broken issues, one fault each, and what the menu, the reader and the issue
// checker make of them: a message and an exit status, or a normal run; never
// a crash, a sanitizer report or a hang.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "issue_fixture.h"

namespace {

// What a program does with the broken issue. message nullptr: it runs as
// with a sound issue, through the browsing script to its normal end.
struct Outcome {
    // In the table, 0 goes with a normal run and 1 with every message.
    int status;
    // For the menu and the reader, a text to be found in standard output; for the checker, the
    // name of the file it has to complain about.
    const char* message;
};

constexpr Outcome RUNS{0, nullptr};
// Each message is looked for as a part of the output, so other text may stand before or after it.
constexpr const char* NO_TEXT = "Kritischer Fehler: Textdatei nicht gefunden.\n";
constexpr const char* EMPTY = "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n";
constexpr const char* NOT_FOUND = "Kritischer Fehler: Artikel nicht gefunden.\n";
constexpr const char* NO_PICTURES = "GFX-Datei kann nicht geladen werden!\n";
constexpr const char* NO_POINTER = "GFX-Sprite-Datei kann nicht geladen werden!";
constexpr const char* NO_FONT = "Font-Datei kann nicht geladen werden!\n";

// One row of the table: a sound issue, what is done to it, and the outcome for each of the three
// programs. The two hooks act at different stages: break_text changes the text while it is still
// an IssueText, break_files changes the files once they are written. Both are called for every
// row, so neither may be left empty: calling an empty std::function throws.
struct BrokenIssue {
    const char* name;
    std::function<void(IssueText&)> break_text;
    std::function<void(const ScratchDir&)> break_files;  // after the files are laid out
    const char* article;                                 // the reader's argument
    Outcome menu;
    Outcome reader;
    Outcome checker;
};

// FEh opens an article section, so everything before the first one is the contents section.
// Without any FEh, find returns npos and the whole text is kept.
std::string contents_only(const std::string& bytes)
{
    return bytes.substr(0, bytes.find('\xFE'));
}

// Keeps the first `size` bytes; a file that is already shorter stays as it is.
void truncate_file(const ScratchDir& dir, const char* name, std::size_t size)
{
    dir.write(name, dir.read(name).substr(0, size));
}

// Xmax below Xmin in the picture at `start`.
void wrap_bounds(const ScratchDir& dir, std::size_t start)
{
    std::string bytes = dir.read("vemi8.-6-");
    // Xmin is in bytes 4 and 5, Xmax in bytes 8 and 9, low byte first. With 9 and 3, a width of
    // Xmax - Xmin + 1 comes to -5, or 65531 in unsigned 16 bits.
    bytes[start + 4] = 9;
    bytes[start + 5] = 0;
    bytes[start + 8] = 3;
    bytes[start + 9] = 0;
    dir.write("vemi8.-6-", bytes);
}

// Bounds of 65001 x 65001 pixels: more than any screen, refused before drawing.
void huge_bounds(const ScratchDir& dir, std::size_t start)
{
    std::string bytes = dir.read("vemi8.-6-");
    // Clears all four bounds, bytes 4 to 11, so that the minima are 0 and the size becomes 65000 -
    // 0 + 1 in both directions.
    for (std::size_t i = 4; i < 12; ++i) bytes[start + i] = 0;
    for (std::size_t at : {start + 8, start + 10}) {
        // 65000 is FDE8h: E8h is stored first, then FDh.
        bytes[at] = static_cast<char>(65000 & 0xFF);
        bytes[at + 1] = static_cast<char>(65000 >> 8);
    }
    dir.write("vemi8.-6-", bytes);
}

// The data file replaced by something that is no plain file: a FIFO nobody
// writes (opening it would wait for ever), a directory, or /dev/zero (which
// never ends).
enum class NotAFile { fifo, directory, endless_device };

std::function<void(const ScratchDir&)> replace_with(const char* name, NotAFile what)
{
    // The returned function keeps the pointer `name`, not a copy of the text, so the name must
    // outlive it; the string literals in the table do.
    return [name, what](const ScratchDir& d) {
        const std::string path = d.file(name);
        // The regular file has to go first, since none of the three replacements can be created
        // over an existing file.
        std::remove(path.c_str());
        switch (what) {
            case NotAFile::fifo:
                mkfifo(path.c_str(), 0600);
                break;
            case NotAFile::directory:
                std::filesystem::create_directory(path);
                break;
            case NotAFile::endless_device:
                std::filesystem::create_symlink("/dev/zero", path);
                break;
        }
    };
}

// Fillers for rows that need only one of the two hooks.
void none(IssueText&) {}
void no_files(const ScratchDir&) {}

// The outcomes stand in the order menu, reader, checker. The checker is the strictest: it reports
// an error in every row, even where both programs run. The numbers given to wrap_bounds and
// huge_bounds are positions in vemi8.-6-: the pointer at 0, the background at 978, the panel at
// 211126. A bad pointer stops both programs, a bad background only the menu and a bad panel only
// the reader.
const BrokenIssue broken_issues[] = {
    {"text_missing",
     none,
     [](const ScratchDir& d) { std::remove(d.file("vemi8txt.dat").c_str()); },
     "ARTIKEL1",
     {1, NO_TEXT},
     {1, NO_TEXT},
     {1, "vemi8txt.dat"}},
    {"text_empty",
     none,
     [](const ScratchDir& d) { d.write("vemi8txt.dat", ""); },
     "ARTIKEL1",
     {1, EMPTY},
     {1, NOT_FOUND},
     {1, "vemi8txt.dat"}},
    // The contents section runs to the end of the file: the menu shows the
    // complete entries, the reader finds no article section.
    {"text_without_separator",
     none,
     [](const ScratchDir& d) { d.write("vemi8txt.dat", contents_only(small_issue_text().bytes())); },
     "ARTIKEL1",
     RUNS,
     {1, NOT_FOUND},
     {1, "vemi8txt.dat"}},
    {"text_half_an_entry",
     none,
     [](const ScratchDir& d) { d.write("vemi8txt.dat", "^3Erster Artikel\r\nARTI"); },
     "ARTIKEL1",
     {1, EMPTY},
     {1, NOT_FOUND},
     {1, "vemi8txt.dat"}},
    {"text_300_entries",
     [](IssueText& t) {
         // Odd entries lead to ARTIKEL1, even ones carry the name @x; all 300 are added behind the
         // entries of the sound issue.
         for (int i = 0; i < 300; ++i) t.entries.push_back({"Eintrag " + std::to_string(i), i % 2 ? "ARTIKEL1" : "@x"});
     },
     no_files,
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8txt.dat"}},
    {"text_title_of_300_bytes",
     [](IssueText& t) { t.entries[0].title = std::string(300, 'T'); },
     no_files,
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8txt.dat"}},
    {"text_name_of_20_bytes",
     [](IssueText& t) { t.entries[0].name = "ARTIKEL1ARTIKEL1ARTI"; },
     no_files,
     "ARTIKEL1ARTIKEL1ARTI",
     RUNS,
     {1, NOT_FOUND},
     {1, "vemi8txt.dat"}},
    {"text_article_line_of_500_bytes",
     [](IssueText& t) { t.articles[0].lines[3] = std::string(500, 'Z'); },
     no_files,
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8txt.dat"}},
    // The reader's text reading ends at 1Ah: the second article is behind it.
    {"text_1Ah_in_the_middle",
     [](IssueText& t) { t.articles[0].lines[10] = "vor \x1A nach"; },
     no_files,
     "ARTIKEL2",
     RUNS,
     {1, NOT_FOUND},
     {1, "vemi8txt.dat"}},
    {"text_1Ah_before_its_article",
     [](IssueText& t) { t.articles[0].lines[10] = "vor \x1A nach"; },
     no_files,
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8txt.dat"}},
    {"text_NUL_bytes",
     [](IssueText& t) {
         // The explicit length keeps the NUL inside the string: 5 + 1 + 7 = 13 bytes. Without it
         // the title would end after "Titel". The 7 in the next line likewise counts two NULs and
         // five letters.
         t.entries[0].title = std::string("Titel\0mit NUL", 13);
         t.articles[0].lines[0] = std::string("\0\0Zeile", 7);
     },
     no_files,
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8txt.dat"}},
    {"pictures_missing",
     none,
     [](const ScratchDir& d) { std::remove(d.file("vemi8.-6-").c_str()); },
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    // Past its end the container reads as FFh: pictures of one white pixel.
    {"pictures_short",
     none,
     [](const ScratchDir& d) { truncate_file(d, "vemi8.-6-", 100); },
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8.-6-"}},
    {"pictures_truncated_in_the_background",
     none,
     [](const ScratchDir& d) { truncate_file(d, "vemi8.-6-", 100000); },
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8.-6-"}},
    {"pictures_background_with_wrapped_bounds",
     none,
     [](const ScratchDir& d) { wrap_bounds(d, 978); },
     "ARTIKEL1",
     {1, NO_PICTURES},
     RUNS,
     {1, "vemi8.-6-"}},
    {"pictures_pointer_with_wrapped_bounds",
     none,
     [](const ScratchDir& d) { wrap_bounds(d, 0); },
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    {"pictures_panel_with_wrapped_bounds",
     none,
     [](const ScratchDir& d) { wrap_bounds(d, 211126); },
     "ARTIKEL1",
     RUNS,
     {1, NO_PICTURES},
     {1, "vemi8.-6-"}},
    {"pictures_background_of_65001_square",
     none,
     [](const ScratchDir& d) { huge_bounds(d, 978); },
     "ARTIKEL1",
     {1, NO_PICTURES},
     RUNS,
     {1, "vemi8.-6-"}},
    {"pictures_pointer_of_65001_square",
     none,
     [](const ScratchDir& d) { huge_bounds(d, 0); },
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    {"font_missing",
     none,
     [](const ScratchDir& d) { std::remove(d.file("vemi8.-5-").c_str()); },
     "ARTIKEL1",
     {1, NO_FONT},
     {1, NO_FONT},
     {1, "vemi8.-5-"}},
    {"text_a_fifo",
     none,
     replace_with("vemi8txt.dat", NotAFile::fifo),
     "ARTIKEL1",
     {1, NO_TEXT},
     {1, NO_TEXT},
     {1, "vemi8txt.dat"}},
    {"text_a_directory",
     none,
     replace_with("vemi8txt.dat", NotAFile::directory),
     "ARTIKEL1",
     {1, NO_TEXT},
     {1, NO_TEXT},
     {1, "vemi8txt.dat"}},
    {"text_dev_zero",
     none,
     replace_with("vemi8txt.dat", NotAFile::endless_device),
     "ARTIKEL1",
     {1, NO_TEXT},
     {1, NO_TEXT},
     {1, "vemi8txt.dat"}},
    {"pictures_a_fifo",
     none,
     replace_with("vemi8.-6-", NotAFile::fifo),
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    {"pictures_a_directory",
     none,
     replace_with("vemi8.-6-", NotAFile::directory),
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    {"pictures_dev_zero",
     none,
     replace_with("vemi8.-6-", NotAFile::endless_device),
     "ARTIKEL1",
     {1, NO_POINTER},
     {1, NO_POINTER},
     {1, "vemi8.-6-"}},
    {"font_a_fifo",
     none,
     replace_with("vemi8.-5-", NotAFile::fifo),
     "ARTIKEL1",
     {1, NO_FONT},
     {1, NO_FONT},
     {1, "vemi8.-5-"}},
    {"font_a_directory",
     none,
     replace_with("vemi8.-5-", NotAFile::directory),
     "ARTIKEL1",
     {1, NO_FONT},
     {1, NO_FONT},
     {1, "vemi8.-5-"}},
    {"font_dev_zero",
     none,
     replace_with("vemi8.-5-", NotAFile::endless_device),
     "ARTIKEL1",
     {1, NO_FONT},
     {1, NO_FONT},
     {1, "vemi8.-5-"}},
    {"font_of_10_bytes",
     none,
     [](const ScratchDir& d) { truncate_file(d, "vemi8.-5-", 10); },
     "ARTIKEL1",
     RUNS,
     RUNS,
     {1, "vemi8.-5-"}},
};

// GoogleTest finds this function by its name and the argument type, and shows the row's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const BrokenIssue& broken, std::ostream* os)
{
    *os << broken.name;
}

// Each row runs once per TEST_P below, every time in a new directory with a newly broken issue, so
// no program sees what another one left behind.
class BrokenIssues : public testing::TestWithParam<BrokenIssue> {
protected:
    void SetUp() override
    {
        // The order matters: the text is changed before it is written, and break_files needs the
        // finished files, since it cuts, patches or replaces them.
        IssueText text = small_issue_text();
        GetParam().break_text(text);
        lay_out_issue(dir, text);
        GetParam().break_files(dir);
    }

    // A program that fails at its start needs no script; one that runs is
    // taken through its browsing script.
    static void expect(const ProgramRun& run, const Outcome& outcome, const char* who)
    {
        SCOPED_TRACE(who);
        // An ASSERT leaves only this function, not the test that called it; the caller's later
        // checks still run.
        ASSERT_TRUE(run.ended_cleanly()) << run.describe();
        EXPECT_EQ(run.status, outcome.status) << run.describe();
        if (outcome.message != nullptr) {
            EXPECT_NE(run.out.find(outcome.message), std::string::npos) << run.describe();
        }
    }

    ScratchDir dir;
};

TEST_P(BrokenIssues, MenuEndsAsDefined)
{
    const Outcome& outcome = GetParam().menu;
    const ProgramRun run = run_menu(dir, outcome.message ? "" : menu_browse_script());
    expect(run, outcome, "menu");
    if (outcome.message == nullptr) {
        // The closing words show that the menu came to its regular end, which status 0 alone would
        // not prove.
        EXPECT_NE(run.out.find("System jetzt offline."), std::string::npos) << run.describe();
    }
}

TEST_P(BrokenIssues, ReaderEndsAsDefined)
{
    const Outcome& outcome = GetParam().reader;
    // The article is chosen to meet the fault: with 1Ah in the first article, ARTIKEL2 lies behind
    // it and is not found, while ARTIKEL1 still opens.
    const ProgramRun run = run_reader(dir, {GetParam().article}, outcome.message ? "" : reader_browse_script());
    expect(run, outcome, "reader");
}

TEST_P(BrokenIssues, CheckerNamesTheFile)
{
    const ProgramRun run = run_checker(dir);
    // Does not go through expect(), because the message is a file name here and may appear on
    // either output stream. It must not be null, as a std::string is built from it below; every
    // row gives one.
    const Outcome& outcome = GetParam().checker;
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, outcome.status) << run.describe();
    const std::string said = run.out + run.err;
    // The colon ties the name to a report about that file, as in "vemi8txt.dat:".
    EXPECT_NE(said.find(std::string(outcome.message) + ":"), std::string::npos) << run.describe();
    EXPECT_NE(said.find("error"), std::string::npos) << run.describe();
}

// The row's name becomes the end of the test's name, so it must be unique and consist of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(, BrokenIssues, testing::ValuesIn(broken_issues),
                         [](const testing::TestParamInfo<BrokenIssue>& param_info) { return param_info.param.name; });

// The sound issue itself passes everything above, so that each case fails
// through its one fault.
TEST(BrokenIssueBase, SoundIssueRunsAndChecksClean)
{
    // The three programs share this directory and run in turn, so the checker also sees the issue
    // as the menu and the reader left it.
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    const ProgramRun menu = run_menu(dir, menu_browse_script());
    ASSERT_TRUE(menu.ended_cleanly()) << menu.describe();
    EXPECT_EQ(menu.status, 0) << menu.describe();
    const ProgramRun reader = run_reader(dir, {"ARTIKEL2"}, reader_browse_script());
    ASSERT_TRUE(reader.ended_cleanly()) << reader.describe();
    EXPECT_EQ(reader.status, 0) << reader.describe();
    const ProgramRun checker = run_checker(dir);
    EXPECT_EQ(checker.status, 0) << checker.describe();
}

}  // namespace
