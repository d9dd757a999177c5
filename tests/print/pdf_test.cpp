// The PDF of a print: real text where the printer put it, one PDF page per
// printed page, on the chosen paper.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "print/job_title.h"
#include "print/page.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print_check.h"

namespace fs = std::filesystem;

namespace {

class PdfPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("print_pdf_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string pdf_of(const std::string& bytes, const char* paper_name, const std::string& title = "vemi8: TEST")
    {
        const Paper* paper = find_paper(paper_name);
        const std::string path = (dir_ / (std::string(paper_name) + ".pdf")).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(write_pdf_pages(fd, lay_out_pages(bytes, paper->lines_per_page), *paper, title), "");
        close(fd);
        return path;
    }
    fs::path dir_;
};

TEST_F(PdfPages, TextStaysTextAndAFormFeedStartsAPage)
{
    // Code page 437: "Grüße aus dem Keller", a box, bold and underlined words.
    const std::string bytes =
        "Gr\x81\xE1"
        "e aus dem Keller\n\r"
        "\xDA\xC4\xC4\xBF  Fett  unter\r      Fett\r\t    _____\n\r"
        "\xC0\xC4\xC4\xD9\f"
        "Seite zwei"
        + std::string(75, '.') + "umbrochen\n";
    for (const char* paper : {"fanfold", "a4", "letter"}) {
        const std::string pdf = pdf_of(bytes, paper);
        EXPECT_EQ(pdf_page_count(pdf), 2) << paper;
        EXPECT_EQ(pdf_title(pdf), "vemi8: TEST") << paper;
        const auto pages = pdf_text_lines(pdf, layout_on_own_sheet(*find_paper(paper)).scale * POINTS_PER_COLUMN);
        ASSERT_EQ(pages.size(), 2u) << paper;
        EXPECT_EQ(pages[0], (std::vector<std::string>{"Grüße aus dem Keller", "┌──┐  Fett  unter", "└──┘"})) << paper;
        EXPECT_EQ(pages[1], (std::vector<std::string>{"Seite zwei" + std::string(70, '.'), ".....umbrochen"})) << paper;
    }
    const std::string fanfold = (dir_ / "fanfold.pdf").string();
    EXPECT_NE(command_output({"pdfinfo", fanfold}).find("684 x 792 pts"), std::string::npos) << "9.5 x 11 inches";
    EXPECT_NE(command_output({"pdfinfo", (dir_ / "a4.pdf").string()}).find("A4"), std::string::npos);
}

// An article's name may hold any byte but blanks, tab, '"' and LF; the
// PDF's title takes it through code page 437, as the screen shows it, and
// a title handed over in no valid UTF-8 is read the same way.
TEST_F(PdfPages, AnArticleNameOfAnyBytesIsItsTitle)
{
    struct Case {
        std::string title;
        const char* shown;
    };
    const Case cases[] = {
        {job_title_of(std::string("vemi8.-1-\0CHR\x84NIK\0", 18)), "vemi8: CHR\u00e4NIK"},
        {job_title_of(std::string("vemi8.-1-\0\xE1\x9A\x01\x7F\0", 15)), "vemi8: \u00df\u00dc\u263a\u2302"},
        {job_title_of(std::string("vemi8.-1-\0", 10)), "vemi8"},
        {utf8_title("vemi8: Gr\xFC\xDF"), "vemi8: Gr\u207f\u2580"},
        {utf8_title("vemi8: \xDA\r\n\t"), "vemi8: \u250c\u266a\u25d9\u25cb"},
        {utf8_title("vemi8: Gr\u00fc\u00dfe"), "vemi8: Gr\u00fc\u00dfe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.title, c.shown);
        const std::string pdf = pdf_of("Seite\n", "a4", c.title);
        EXPECT_EQ(pdf_page_count(pdf), 1) << c.shown;
        EXPECT_EQ(pdf_title(pdf), c.shown);
    }
}

TEST_F(PdfPages, InkLandsOnThePrintedLinesAndColumns)
{
    // Lines 0, 2 and 65 of the first page; column 40 only on line 65.
    const std::string bytes = "erste Zeile\n\n\rdritte\n" + std::string(62, '\n') + std::string(40, ' ') + "X";
    const std::string pdf = pdf_of(bytes, "fanfold");
    const Paper& paper = *find_paper("fanfold");
    const double left = paper.left_pt;
    const std::vector<bool> whole = inked_lines(pdf, 1, paper.top_pt, 66, left, left + 80 * POINTS_PER_COLUMN);
    for (int line = 0; line < 66; ++line)
        EXPECT_EQ(whole[line], line == 0 || line == 2 || line == 65) << "line " << line;
    const std::vector<bool> column40 =
        inked_lines(pdf, 1, paper.top_pt, 66, left + 40 * POINTS_PER_COLUMN, left + 41 * POINTS_PER_COLUMN);
    for (int line = 0; line < 66; ++line) EXPECT_EQ(column40[line], line == 65) << "line " << line;
    const std::vector<bool> left_of_text = inked_lines(pdf, 1, paper.top_pt, 66, left - 20, left - 1);
    for (int line = 0; line < 66; ++line) EXPECT_FALSE(left_of_text[line]) << "line " << line;
}

// A full page: every line 80 columns from its first to its last, on each
// sheet the print can land on; all text stays whole and inside the margins
// a printer reaches, and the lines are scaled only as far as they must be.
TEST_F(PdfPages, EveryLineWholeInsideThePrintableAreaOfEachSheet)
{
    constexpr double MM = POINTS_PER_MM;
    const Paper& fanfold = *find_paper("fanfold");
    struct {
        const char* what;
        PageLayout layout;
        double margin_pt[4];  // left, top, right, bottom the text keeps at least
        bool full_size;       // 10 cpi and 6 lpi
    } cases[] = {
        {"A4 on its own", layout_on_own_sheet(*find_paper("a4")), {6 * MM, 6 * MM, 6 * MM, 6 * MM}, false},
        {"letter on its own", layout_on_own_sheet(*find_paper("letter")), {6 * MM, 6 * MM, 6 * MM, 6 * MM}, false},
        // The tractor printer's last line reaches down to the tear-off edge.
        {"fanfold on its own", layout_on_own_sheet(fanfold), {50, 0, 57, -GLYPH_OVERHANG_PT}, true},
        {"fanfold look on an A4 queue's paper",
         layout_on_sheet(fanfold, {210 * MM, 297 * MM, 18, 36, 18, 36}),
         {18, 36, 18, 36},
         false},
        {"fanfold look on letter without margins",
         layout_on_sheet(fanfold, {612, 792, 0, 0, 0, 0}),
         {6 * MM, 6 * MM, 6 * MM, 6 * MM},
         false},
        {"fanfold look on A5",
         layout_on_sheet(fanfold, {148 * MM, 210 * MM, 0, 0, 0, 0}),
         {6 * MM, 6 * MM, 6 * MM, 6 * MM},
         false},
        {"fanfold look on tabloid, which holds it",
         layout_on_sheet(fanfold, {792, 1224, 9, 9, 9, 9}),
         {6 * MM, 6 * MM, 6 * MM, 6 * MM},
         true},
    };
    for (const auto& c : cases) {
        const Paper& paper = *c.layout.paper;
        std::string bytes;
        std::vector<std::string> expected;
        for (int n = 0; n < paper.lines_per_page; ++n) {
            std::string line = "A" + std::to_string(n) + std::string(80, '-');
            line.replace(76, 4, "Z" + std::to_string(n % 100 / 10) + std::to_string(n % 10) + "!");
            line.resize(80);
            bytes += line + "\n\r";
            expected.push_back(line);
        }
        const std::string pdf = (dir_ / "sheet.pdf").string();
        const int fd = open(pdf.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write_pdf_pages(fd, lay_out_pages(bytes, paper.lines_per_page), c.layout, "t"), "") << c.what;
        close(fd);

        EXPECT_EQ(c.layout.scale == 1.0, c.full_size) << c.what << ": scale " << c.layout.scale;
        const auto text = pdf_text_lines(pdf, c.layout.scale * POINTS_PER_COLUMN);
        ASSERT_EQ(text.size(), 1u) << c.what;
        EXPECT_EQ(text[0], expected) << c.what;
        const std::vector<PdfWord> words = pdf_words(pdf);
        ASSERT_EQ(words.size(), expected.size()) << c.what;
        double nearest[4] = {1e9, 1e9, 1e9, 1e9};
        for (const PdfWord& w : words) {
            EXPECT_NEAR(w.page_width, c.layout.sheet_width_pt, 0.5) << c.what;
            EXPECT_NEAR(w.page_height, c.layout.sheet_height_pt, 0.5) << c.what;
            const double from_edge[4] = {w.x_min, w.y_min, w.page_width - w.x_max, w.page_height - w.y_max};
            for (int side = 0; side < 4; ++side) nearest[side] = std::min(nearest[side], from_edge[side]);
        }
        for (int side = 0; side < 4; ++side)
            EXPECT_GE(nearest[side], c.margin_pt[side] - 0.01) << c.what << ", side " << side;
        // Scaled down no further than the printable area asks: the lines
        // reach across it on one axis.
        if (!c.full_size) {
            const PrintBox box = look_box(c.layout);
            const double room_w = c.layout.sheet_width_pt - c.margin_pt[0] - c.margin_pt[2];
            const double room_h = c.layout.sheet_height_pt - c.margin_pt[1] - c.margin_pt[3];
            EXPECT_TRUE(box.right - box.left > room_w - 0.5 || box.bottom - box.top > room_h - 0.5) << c.what;
        }
    }
}

TEST_F(PdfPages, AFullDiskIsNamed)
{
    const int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    const Paper& paper = *find_paper("fanfold");
    EXPECT_EQ(write_pdf_pages(fd, lay_out_pages(std::string(5000, 'x'), 66), paper, "t"), "No space left on device");
    close(fd);
}

}  // namespace
