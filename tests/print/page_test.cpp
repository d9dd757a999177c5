// The page a 9-pin printer made of the bytes it was sent, the paper it was
// on, and where a print job goes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "print/destination.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/text_pages.h"

namespace fs = std::filesystem;

namespace {

// Lays the bytes out on pages and turns those pages back into one string, so a test can compare a
// whole print at once. The default of 66 lines is the page length the paper test below expects of
// fanfold and letter.
std::string printed(const std::string& bytes, int lines_per_page = 66)
{
    return text_of_pages(lay_out_pages(bytes, lines_per_page));
}

// One row of the table in the next test. The bytes are a std::string and not a C string, because
// one row contains a NUL byte and has to be built with an explicit length.
struct PageCase {
    const char* what;
    std::string bytes;
    std::string text;  // pages' lines in UTF-8, a form feed before each next page
};

// Every row is a print of its own, starting at the top left of a fresh page. The expected texts
// also fix what happens at the end of a print: line ends after the last ink leave no blank lines,
// so "ab\n\rcd\n\r" gives just two lines.
TEST(Page, BytesActAsOnThePrinter)
{
    // A line filled to the last column. The wrap happens only when an 81st character arrives, so
    // 80 characters followed by a line feed must move down one line and not two.
    const std::string columns80(80, 'x');
    const PageCase cases[] = {
        {"line feed: next line, first column", "ab\ncd", "ab\ncd\n"},
        {"line feed then carriage return, as the reader sends", "ab\n\rcd\n\r", "ab\ncd\n"},
        {"carriage return: same line, the first character stays", "abc\rX", "abc\n"},
        {"backspace: one column back", "ab\bXc", "abc\n"},
        {"backspace at the first column stays there", "\b\bab", "ab\n"},
        {"tab: to the next multiple of 8", "a\tb\t\tc", "a       b               c\n"},
        {"tab at the end of the line stops at the margin", std::string(78, '-') + "\tZ",
         std::string(78, '-') + "\nZ\n"},
        {"code page 437: umlauts, sharp s, box drawing", "\x84\x94\x81\x8E\x99\x9A\xE1 \xDA\xC4\xBF\xB3\xC0\xD9",
         "äöüÄÖÜß ┌─┐│└┘\n"},
        {"other control bytes are ignored", std::string("a\x1b\x07\x00\x7f\x0e\x0f\x1a", 8) + "b", "ab\n"},
        {"the 81st character wraps to the next line", columns80 + "yz", columns80 + "\nyz\n"},
        {"exactly 80 characters and a line feed: no empty line", columns80 + "\nyz", columns80 + "\nyz\n"},
        {"blank lines between text stay", "a\n\n\nb", "a\n\n\nb\n"},
        {"a form feed starts a new page", "a\n\rb\fc", "a\nb\n\fc\n"},
        {"two form feeds leave an empty page", "a\f\fc", "a\n\f\fc\n"},
        {"a form feed at the end adds no page", "a\f", "a\n"},
        {"the 67th line begins the second page", std::string(66, '\n') + "p2", "\fp2\n"},
        {"nothing printed: no page", "\n\n   \r\f\t", ""},
    };
    // EXPECT and not ASSERT, so that one failing row does not hide the rows after it.
    for (const PageCase& c : cases) EXPECT_EQ(printed(c.bytes), c.text) << c.what;
}

// Covers a cell that is struck twice: the same character again makes it bold, an underscore over a
// letter underlines it, and a different character is kept beside the first one in `over`.
TEST(Page, StruckAgainIsBoldUnderscoreUnderlinesOtherInkIsAPicture)
{
    // The carriage return puts the second B on the first, in column 0. On the next line the
    // backspace puts an underscore on an underscore, also in column 0, and then X on x in column
    // 1.
    const std::vector<PrintedPage> pages = lay_out_pages("Bold\rB\n_\b_x\bX", 66);
    // Must stop the test on failure, since the lines below index into the first page.
    ASSERT_EQ(pages.size(), 1u);
    const PrintLine& first = pages[0].lines[0];
    EXPECT_TRUE(first.cells[0].bold);
    EXPECT_FALSE(first.cells[1].bold);
    EXPECT_EQ(line_text_utf8(first), "Bold");
    const PrintLine& second = pages[0].lines[1];
    EXPECT_EQ(second.cells[0].text, '_');
    // An underscore on an underscore counts as the same character struck again, so the cell is
    // bold and its text stays an underscore.
    EXPECT_TRUE(second.cells[0].bold);
    EXPECT_EQ(second.cells[1].text, 'x');
    EXPECT_EQ(second.cells[1].over, 'X');
    // The text of a line shows only the first character of each cell, so the X struck over the x
    // does not appear.
    EXPECT_EQ(line_text_utf8(second), "_x");

    // Here the letters come first and the underscores are struck over them after a carriage
    // return. The cells keep their letters and only gain the underline flag.
    const std::vector<PrintedPage> underlined = lay_out_pages("ab\r__", 66);
    EXPECT_TRUE(underlined[0].lines[0].cells[0].underline);
    EXPECT_TRUE(underlined[0].lines[0].cells[1].underline);
    EXPECT_EQ(line_text_utf8(underlined[0].lines[0]), "ab");
}

// Lays the same lines out on each paper and checks that the page breaks move with its line count,
// then checks how a paper is found by name and chosen by the environment.
TEST(Page, LinesToAPageFollowThePaper)
{
    // 141 lines make three pages on every paper here: at 66 lines a page they split into 66, 66
    // and 9, at 70 into 70, 70 and 1. The line feed after the last line must not add a fourth
    // page.
    std::string lines;
    for (int i = 0; i < 141; ++i) lines += "line " + std::to_string(i) + "\n";
    struct {
        const char* paper;
        int lines_per_page;
        std::size_t pages;
    } cases[] = {{"fanfold", 66, 3}, {"a4", 70, 3}, {"letter", 66, 3}};
    for (const auto& c : cases) {
        const Paper* paper = find_paper(c.paper);
        // An unknown name gives a null pointer, and the checks below dereference it.
        ASSERT_NE(paper, nullptr) << c.paper;
        EXPECT_EQ(paper->lines_per_page, c.lines_per_page) << c.paper;
        // 80 columns and all lines fit on the sheet.
        EXPECT_LE(paper->left_pt * 2 + PRINT_COLUMNS * POINTS_PER_COLUMN, paper->width_pt + 0.01) << c.paper;
        // The 0.01 point of slack keeps floating-point rounding from failing a page that fits
        // exactly.
        EXPECT_LE(paper->top_pt + paper->lines_per_page * POINTS_PER_LINE, paper->height_pt + 0.01) << c.paper;
        const std::vector<PrintedPage> pages = lay_out_pages(lines, paper->lines_per_page);
        ASSERT_EQ(pages.size(), c.pages) << c.paper;
        EXPECT_EQ(line_text_utf8(pages[1].lines[0]), "line " + std::to_string(c.lines_per_page)) << c.paper;
    }
    EXPECT_EQ(find_paper("legal"), nullptr);
    EXPECT_DOUBLE_EQ(find_paper("fanfold")->height_pt, 11 * 72.0);

    // Both answers are asked for in the same process, so the variable has to be read at each call
    // and not remembered from the first. An unknown name falls back to fanfold.
    setenv("VEMI_PAPER", "a4", 1);
    EXPECT_STREQ(chosen_paper().name, "a4");
    setenv("VEMI_PAPER", "papyrus", 1);
    EXPECT_STREQ(chosen_paper().name, "fanfold");
    unsetenv("VEMI_PAPER");
}

// Where the print lands on a sheet: at full size and centred where the
// printable area holds it, scaled to the area's tighter side where not, and
// nowhere on a sheet whose margins leave no room (the print then goes on the
// locale's paper instead).
TEST(Paper, TheLookIsPlacedInsideThePrintableArea)
{
    const Paper& fanfold = *find_paper("fanfold");
    // The height to be placed is the paper's own plus GLYPH_OVERHANG_PT, while the width is the
    // plain 684 points. So x in the rows below is worked out from 684, and y from look_h.
    const double look_h = fanfold.height_pt + GLYPH_OVERHANG_PT;
    // A Sheet is given as width, height and four margins, of which the first and third are taken
    // off the width. A margin below MIN_MARGIN_PT counts as MIN_MARGIN_PT, as the second row's
    // left side shows. On tabloid x is (792 - 684) / 2 = 54. A4 leaves 595.28 - 36 = 559.28 points
    // of width, so the scale is about 0.818 and the print starts right at the left margin. In the
    // last row margins of 60 + 60 exceed the width of 100, which gives scale 0.
    struct {
        const char* what;
        Sheet sheet;
        double scale, x, y;
    } cases[] = {
        {"tabloid holds it", {792, 1224, 0, 0, 0, 0}, 1, (792 - 684) / 2.0, (1224 - look_h) / 2},
        {"a wide margin pushes it over",
         {792, 1224, 0, 0, 50, 0},
         1,
         MIN_MARGIN_PT + (792 - MIN_MARGIN_PT - 50 - 684) / 2,
         (1224 - look_h) / 2},
        {"A4's width scales it",
         {595.28, 841.89, 18, 36, 18, 36},
         (595.28 - 36) / 684,
         18,
         36 + (841.89 - 72 - (595.28 - 36) / 684 * look_h) / 2},
        {"a low sheet scales it by its height",
         {1000, 400, 0, 0, 0, 0},
         (400 - 2 * MIN_MARGIN_PT) / look_h,
         (1000 - (400 - 2 * MIN_MARGIN_PT) / look_h * 684) / 2,
         MIN_MARGIN_PT},
        {"margins that leave no room", {100, 100, 60, 0, 60, 0}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const PageLayout layout = layout_on_sheet(fanfold, c.sheet);
        EXPECT_NEAR(layout.scale, c.scale, 1e-9) << c.what;
        EXPECT_NEAR(layout.x_pt, c.x, 1e-6) << c.what;
        EXPECT_NEAR(layout.y_pt, c.y, 1e-6) << c.what;
        // The sheet's width is handed through unchanged, also where the scale is 0, so it can be
        // compared exactly.
        EXPECT_EQ(layout.sheet_width_pt, c.sheet.width_pt) << c.what;
    }
    // On its own sheet the print is neither scaled nor moved: MIN_MARGIN_PT does not apply here,
    // and both offsets are exactly 0.
    const PageLayout own = layout_on_own_sheet(fanfold);
    EXPECT_EQ(own.scale, 1.0);
    EXPECT_EQ(own.x_pt, 0.0) << "fanfold is printed from its own edge";
    EXPECT_EQ(own.y_pt, 0.0);
}

// Without a `paper` setting and a queue that names its paper, the sheet is
// the locale's, as paper tools choose it.
TEST(Paper, TheLocaleChoosesTheSheet)
{
    // The first variable that is set decides, in the order of the columns, and nullptr means
    // unset. The territory counts and not the language: en_US gives letter but en_GB A4, and fr_CA
    // gives letter. An encoding or a modifier such as @euro does not matter. An unknown PAPERSIZE,
    // as in the tabloid row, is passed over and the locale decides.
    struct {
        const char* papersize;
        const char* lc_all;
        const char* lc_paper;
        const char* lang;
        const char* sheet;
    } cases[] = {
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", "a4"},
        {nullptr, nullptr, nullptr, "en_US.UTF-8", "letter"},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8", "letter"},
        {nullptr, nullptr, nullptr, "en_GB", "a4"},
        {nullptr, nullptr, "en_US.UTF-8", "de_DE.UTF-8", "letter"},
        {nullptr, "de_AT.UTF-8@euro", "en_US.UTF-8", "en_US.UTF-8", "a4"},
        {"letter", nullptr, nullptr, "de_DE.UTF-8", "letter"},
        {"A4", nullptr, nullptr, "en_US.UTF-8", "a4"},
        {"tabloid", nullptr, nullptr, "en_CA", "letter"},
    };
    // The order must match the `values` array in the loop below, since both are read with the same
    // index.
    const char* names[] = {"PAPERSIZE", "LC_ALL", "LC_PAPER", "LANG"};
    // The values are copied because a pointer from getenv may stop being valid once setenv changes
    // the variable. `was_set` keeps an unset variable apart from an empty one.
    std::string saved[4];
    bool was_set[4];
    for (int i = 0; i < 4; ++i) {
        const char* v = std::getenv(names[i]);
        was_set[i] = v != nullptr;
        saved[i] = v != nullptr ? v : "";
    }
    for (const auto& c : cases) {
        const char* values[] = {c.papersize, c.lc_all, c.lc_paper, c.lang};
        for (int i = 0; i < 4; ++i) {
            // A nullptr has to remove the variable, or the value of an earlier row would still
            // decide this one.
            if (values[i] != nullptr)
                setenv(names[i], values[i], 1);
            else
                unsetenv(names[i]);
        }
        EXPECT_STREQ(locale_paper().name, c.sheet)
            << (c.papersize ? c.papersize : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
            << (c.lc_paper ? c.lc_paper : "-") << " " << c.lang;
    }
    // Puts the environment back for the tests that run later in this process. The loop above uses
    // EXPECT, so a failed row still gets here.
    for (int i = 0; i < 4; ++i) {
        if (was_set[i])
            setenv(names[i], saved[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

// The word before the colon picks the kind and the rest is the target; a setting without a known
// word is taken as a path for raw output. An empty setting means PDF.
TEST(PrinterSetting, SettingsNameThePrinter)
{
    // The home folder is filled in only where it stands as a whole first part of a path: ~other
    // and $HOMEWORK stay as they are. A cups target is a queue name and not a path, so its tilde
    // stays too.
    struct {
        const char* setting;
        PrinterKind kind;
        const char* target;
    } cases[] = {
        {"", PrinterKind::pdf, ""},
        {"pdf", PrinterKind::pdf, ""},
        {"pdf:/tmp/prints", PrinterKind::pdf, "/tmp/prints"},
        {"text", PrinterKind::text, ""},
        {"text:/tmp/t", PrinterKind::text, "/tmp/t"},
        {"cups", PrinterKind::cups, ""},
        {"cups:Laser_Keller", PrinterKind::cups, "Laser_Keller"},
        {"raw:/tmp/lpt1.bin", PrinterKind::raw, "/tmp/lpt1.bin"},
        {"printer.out", PrinterKind::raw, "printer.out"},
        {"/dev/full", PrinterKind::raw, "/dev/full"},
        {"none", PrinterKind::none, ""},
        // The home folder at the start of a path, as a shell would have it.
        {"pdf:~/Drucke", PrinterKind::pdf, "/home/leser/Drucke"},
        {"pdf:$HOME/Drucke", PrinterKind::pdf, "/home/leser/Drucke"},
        {"text:${HOME}", PrinterKind::text, "/home/leser"},
        {"raw:~/lpt1.bin", PrinterKind::raw, "/home/leser/lpt1.bin"},
        {"~/lpt1.bin", PrinterKind::raw, "/home/leser/lpt1.bin"},
        {"pdf:~other/x", PrinterKind::pdf, "~other/x"},
        {"pdf:$HOMEWORK", PrinterKind::pdf, "$HOMEWORK"},
        {"cups:~queue", PrinterKind::cups, "~queue"},
    };
    const char* saved_home = std::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    // The slash at the end is there on purpose: "pdf:~/Drucke" must still give a single slash
    // between the parts, and "text:${HOME}" must give the folder without one.
    setenv("HOME", "/home/leser/", 1);
    for (const auto& c : cases) {
        const PrinterChoice choice = parse_printer_choice(c.setting);
        EXPECT_EQ(choice.kind, c.kind) << c.setting;
        EXPECT_EQ(choice.target, c.target) << c.setting;
    }
    setenv("HOME", home_before.c_str(), 1);
}

// Gives each test an empty folder of its own, and removes it with all its contents afterwards.
class JobFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number in the name keeps test programs that run at the same time out of each
        // other's folders.
        dir_ = fs::temp_directory_path() / ("print_job_files_" + std::to_string(getpid()));
        // An earlier run that had the same process number and died may have left its folder
        // behind.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A job as the spooler makes it: written under its temporary name, then
// given its real one; -1 where the temporary could not be made.
int make_job(const std::string& folder, long long when, const char* extension, const std::string& text,
             std::string* path)
{
    std::string temporary;
    const int fd = create_job_temporary(folder, extension, &temporary);
    if (fd < 0) return -1;
    // A short write counts as a failure, and the && below then skips the publishing, so an
    // incomplete job never gets its real name.
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written && publish_job_file(temporary, when, extension, path) ? 0 : -1;
}

// Makes three jobs for the same second, so that their names collide and the numbering has to sort
// them out.
TEST_F(JobFiles, NamedByTheTimeNeverReplacingAFile)
{
    const long long when = 1798084215;  // a fixed moment; the name is in local time
    const std::string folder = (dir_ / "new" / "folder").string();
    std::string first, second, third;
    ASSERT_EQ(make_job(folder, when, ".pdf", "first", &first), 0) << "a missing folder is made";
    ASSERT_EQ(make_job(folder, when, ".pdf", "second", &second), 0);
    ASSERT_EQ(make_job(folder, when, ".txt", "third", &third), 0);
    const std::string name = fs::path(first).filename().string();
    // The digits depend on the time zone of the machine, so only the beginning and the length of
    // the name are checked.
    EXPECT_EQ(name.rfind("vemi8-20", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("vemi8-2026-12-24_04-30-15.pdf").size()) << name;
    // Cuts the four characters of ".pdf" and puts the number before the extension. The third job
    // has another extension, so its name is still free and it gets no number.
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.pdf");
    EXPECT_EQ(third, first.substr(0, first.size() - 4) + ".txt");
    // Read only after the second job was published, to show that the first one's contents were
    // left alone.
    std::ifstream in(first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");

    std::ofstream(dir_ / "plain") << "a file";
    std::string none;
    // Cleared first, so that a value other than 0 afterwards comes from this attempt.
    errno = 0;
    EXPECT_EQ(make_job((dir_ / "plain" / "sub").string(), when, ".pdf", "lost", &none), -1);
    EXPECT_NE(errno, 0);
}

// A job is written under a temporary name and takes its real one whole;
// a temporary name of a process that is gone goes at the next job.
TEST_F(JobFiles, AJobTakesItsNameOnlyWholeAndTheLeftoversOfTheDeadGo)
{
    const long long when = 1798084215;
    const std::string folder = dir_.string();
    // Linux process numbers stay far below 999999999, so no running process can own this file.
    const std::string dead = folder + "/" + JOB_TEMPORARY_MARK + "999999999-0.pdf";
    // The parent's number belongs to a running process that is not this test, so it stands in for
    // another program in the middle of a job.
    const std::string living = folder + "/" + JOB_TEMPORARY_MARK + std::to_string(getppid()) + "-0.pdf";
    std::ofstream(dead) << "";
    std::ofstream(living) << "";
    std::string temporary, taken, second;
    // Clearing away leftovers happens inside this call, so both files have to be in place before
    // it.
    const int fd = create_job_temporary(folder, ".pdf", &temporary);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(fs::exists(dead)) << "the leftover of a process that is gone stays";
    EXPECT_TRUE(fs::exists(living)) << "a job another program is writing went";
    EXPECT_EQ(fs::path(temporary).filename().string().rfind(JOB_TEMPORARY_MARK, 0), 0u) << temporary;
    ASSERT_EQ(write(fd, "%PDF", 4), 4);
    close(fd);
    // Takes the name with number 1 before the job is published, which forces the job on to number
    // 2.
    const std::string first = job_file_name(folder, when, 1, ".pdf");
    std::ofstream(first) << "an older print";
    ASSERT_TRUE(publish_job_file(temporary, when, ".pdf", &taken));
    EXPECT_EQ(taken, job_file_name(folder, when, 2, ".pdf")) << "a print replaced another";
    // The finished file must not keep its temporary name beside the real one.
    EXPECT_FALSE(fs::exists(temporary));
    std::ifstream in(taken);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF");

    // A file where the folder belongs is named as such.
    errno = 0;
    // `first` is a plain file by now, so using it as the folder has to fail with the precise
    // reason in errno.
    EXPECT_EQ(create_job_temporary(first, ".pdf", &second), -1);
    EXPECT_EQ(errno, ENOTDIR);
}

// user-dirs.dirs as a FIFO or a link to a device: passed over at once.
TEST_F(JobFiles, AUserDirsFileThatIsNoPlainFileIsPassedOver)
{
    const char* saved_home = std::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    fs::create_directories(dir_ / "home" / ".config");
    fs::create_directories(dir_ / "home" / "Documents");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    // Both variables could lead the search away from the file under test: the first by moving the
    // configuration folder, the second by naming the documents folder directly.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    const fs::path user_dirs = dir_ / "home" / ".config" / "user-dirs.dirs";
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never comes to an end,
    // so code that simply read the file would hang here.
    for (int round = 0; round < 2; ++round) {
        if (round == 0)
            ASSERT_EQ(mkfifo(user_dirs.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", user_dirs);
        testing::internal::CaptureStderr();
        EXPECT_EQ(documents_folder(), (dir_ / "home" / "Documents").string()) << round;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(user_dirs.string() + ": is not a plain file"), std::string::npos) << said;
        // Frees the name for the next round. For a symbolic link this removes the link and not the
        // device it points to.
        fs::remove(user_dirs);
    }
    setenv("HOME", home_before.c_str(), 1);
}

// Adds one source after another, each ranking above those before it, and leaves the lower ones in
// place: the home folder, ~/Documents, the user-dirs.dirs file, and finally XDG_DOCUMENTS_DIR.
TEST_F(JobFiles, DocumentsFolderOfTheDesktopThenDocumentsThenHome)
{
    const fs::path before = fs::current_path();
    const char* saved_home = std::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    fs::create_directories(dir_ / "home" / ".config");
    fs::create_directories(dir_ / "magazine");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    // None of the expected answers is the working folder, so a result taken from it would be
    // noticed.
    fs::current_path(dir_ / "magazine");

    EXPECT_EQ(documents_folder(), (dir_ / "home").string()) << "neither desktop folder nor ~/Documents";
    fs::create_directories(dir_ / "home" / "Documents");
    EXPECT_EQ(documents_folder(), (dir_ / "home" / "Documents").string());
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is read. The Dokumente folder is never created: the entry in the file is enough.
    std::ofstream(dir_ / "home" / ".config" / "user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(documents_folder(), (dir_ / "home" / "Dokumente").string());
    setenv("XDG_DOCUMENTS_DIR", "/srv/texte", 1);
    EXPECT_EQ(documents_folder(), "/srv/texte");

    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("HOME", home_before.c_str(), 1);
    // Has to happen before TearDown removes the folder the process is standing in.
    fs::current_path(before);
}

}  // namespace
