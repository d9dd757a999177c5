// The page a 9-pin printer made of the bytes it was sent, the paper it was
// on, and where a print job goes.
#include <gtest/gtest.h>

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

std::string printed(const std::string& bytes, int lines_per_page = 66)
{
    return text_of_pages(lay_out_pages(bytes, lines_per_page));
}

struct PageCase {
    const char* what;
    std::string bytes;
    std::string text;  // pages' lines in UTF-8, a form feed before each next page
};

TEST(Page, BytesActAsOnThePrinter)
{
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
    for (const PageCase& c : cases) EXPECT_EQ(printed(c.bytes), c.text) << c.what;
}

TEST(Page, StruckAgainIsBoldUnderscoreUnderlinesOtherInkIsAPicture)
{
    const std::vector<PrintedPage> pages = lay_out_pages("Bold\rB\n_\b_x\bX", 66);
    ASSERT_EQ(pages.size(), 1u);
    const PrintLine& first = pages[0].lines[0];
    EXPECT_TRUE(first.cells[0].bold);
    EXPECT_FALSE(first.cells[1].bold);
    EXPECT_EQ(line_text_utf8(first), "Bold");
    const PrintLine& second = pages[0].lines[1];
    EXPECT_EQ(second.cells[0].text, '_');
    EXPECT_TRUE(second.cells[0].bold);
    EXPECT_EQ(second.cells[1].text, 'x');
    EXPECT_EQ(second.cells[1].over, 'X');
    EXPECT_EQ(line_text_utf8(second), "_x");

    const std::vector<PrintedPage> underlined = lay_out_pages("ab\r__", 66);
    EXPECT_TRUE(underlined[0].lines[0].cells[0].underline);
    EXPECT_TRUE(underlined[0].lines[0].cells[1].underline);
    EXPECT_EQ(line_text_utf8(underlined[0].lines[0]), "ab");
}

TEST(Page, LinesToAPageFollowThePaper)
{
    std::string lines;
    for (int i = 0; i < 141; ++i) lines += "line " + std::to_string(i) + "\n";
    struct {
        const char* paper;
        int lines_per_page;
        std::size_t pages;
    } cases[] = {{"fanfold", 66, 3}, {"a4", 70, 3}, {"letter", 66, 3}};
    for (const auto& c : cases) {
        const Paper* paper = find_paper(c.paper);
        ASSERT_NE(paper, nullptr) << c.paper;
        EXPECT_EQ(paper->lines_per_page, c.lines_per_page) << c.paper;
        // 80 columns and all lines fit on the sheet.
        EXPECT_LE(paper->left_pt * 2 + PRINT_COLUMNS * POINTS_PER_COLUMN, paper->width_pt + 0.01) << c.paper;
        EXPECT_LE(paper->top_pt + paper->lines_per_page * POINTS_PER_LINE, paper->height_pt + 0.01) << c.paper;
        const std::vector<PrintedPage> pages = lay_out_pages(lines, paper->lines_per_page);
        ASSERT_EQ(pages.size(), c.pages) << c.paper;
        EXPECT_EQ(line_text_utf8(pages[1].lines[0]), "line " + std::to_string(c.lines_per_page)) << c.paper;
    }
    EXPECT_EQ(find_paper("legal"), nullptr);
    EXPECT_DOUBLE_EQ(find_paper("fanfold")->height_pt, 11 * 72.0);

    setenv("VEMI_PAPER", "a4", 1);
    EXPECT_STREQ(chosen_paper().name, "a4");
    setenv("VEMI_PAPER", "papyrus", 1);
    EXPECT_STREQ(chosen_paper().name, "fanfold");
    unsetenv("VEMI_PAPER");
}

TEST(PrinterSetting, SettingsNameThePrinter)
{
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
    };
    for (const auto& c : cases) {
        const PrinterChoice choice = parse_printer_choice(c.setting);
        EXPECT_EQ(choice.kind, c.kind) << c.setting;
        EXPECT_EQ(choice.target, c.target) << c.setting;
    }
}

class JobFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("print_job_files_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(JobFiles, NamedByTheTimeNeverReplacingAFile)
{
    const long long when = 1798084215;  // a fixed moment; the name is in local time
    const std::string folder = (dir_ / "new" / "folder").string();
    std::string first, second, third;
    const int a = create_job_file(folder, when, ".pdf", &first);
    ASSERT_GE(a, 0) << "a missing folder is made";
    ASSERT_EQ(write(a, "first", 5), 5);
    close(a);
    const int b = create_job_file(folder, when, ".pdf", &second);
    const int c = create_job_file(folder, when, ".txt", &third);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    close(b);
    close(c);
    const std::string name = fs::path(first).filename().string();
    EXPECT_EQ(name.rfind("vemi8-20", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("vemi8-2026-12-24_04-30-15.pdf").size()) << name;
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.pdf");
    EXPECT_EQ(third, first.substr(0, first.size() - 4) + ".txt");
    std::ifstream in(first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");

    std::ofstream(dir_ / "plain") << "a file";
    std::string none;
    errno = 0;
    EXPECT_EQ(create_job_file((dir_ / "plain" / "sub").string(), when, ".pdf", &none), -1);
    EXPECT_NE(errno, 0);
}

TEST_F(JobFiles, DocumentsFolderOfTheDesktopThenHomeThenTheMagazine)
{
    const fs::path before = fs::current_path();
    const char* saved_home = std::getenv("HOME");
    const std::string home_before = saved_home != nullptr ? saved_home : "";
    fs::create_directories(dir_ / "home" / ".config");
    fs::create_directories(dir_ / "magazine");
    setenv("HOME", (dir_ / "home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    fs::current_path(dir_ / "magazine");

    EXPECT_EQ(documents_folder(), (dir_ / "magazine").string()) << "neither desktop folder nor ~/Documents";
    fs::create_directories(dir_ / "home" / "Documents");
    EXPECT_EQ(documents_folder(), (dir_ / "home" / "Documents").string());
    std::ofstream(dir_ / "home" / ".config" / "user-dirs.dirs")
        << "# written by "
           "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    EXPECT_EQ(documents_folder(), (dir_ / "home" / "Dokumente").string());
    setenv("XDG_DOCUMENTS_DIR", "/srv/texte", 1);
    EXPECT_EQ(documents_folder(), "/srv/texte");

    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("HOME", home_before.c_str(), 1);
    fs::current_path(before);
}

}  // namespace
