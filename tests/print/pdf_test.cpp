// The PDF of a print: real text where the printer put it, one PDF page per
// printed page, on the chosen paper.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "print/page.h"
#include "print/paper.h"
#include "print/pdf_pages.h"
#include "print_check.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder for its PDFs, with the process number in its name.
class PdfPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("print_pdf_" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Prints the bytes on the named paper and returns the path of the PDF. The file is named after
    // the paper, so a second call for the same paper in one test replaces the first PDF. The name
    // must be a known one, since the paper is dereferenced unchecked.
    std::string pdf_of(const std::string& bytes, const char* paper_name)
    {
        const Paper* paper = find_paper(paper_name);
        const std::string path = (dir_ / (std::string(paper_name) + ".pdf")).string();
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        // An empty string means success, anything else is the error's text. The descriptor stays
        // the caller's to close.
        EXPECT_EQ(write_pdf_pages(fd, lay_out_pages(bytes, paper->lines_per_page), *paper, "vemi8: TEST"), "");
        close(fd);
        return path;
    }
    fs::path dir_;
};

// Fett fills columns 6 to 9 and is struck again there after a carriage return and six blanks. The
// tab goes to column 8 and four blanks to 12, where unter begins, so the five underscores lie
// exactly under it. The literal is split after \xE1 because the e that follows would be read as
// another hex digit.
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
        // Words struck twice must come out once, and the underscores not at all. On page two, 10
        // letters and 75 dots make 85 characters, so five dots wrap to the next line.
        const auto pages = pdf_text_lines(pdf);
        ASSERT_EQ(pages.size(), 2u) << paper;
        EXPECT_EQ(pages[0], (std::vector<std::string>{"Grüße aus dem Keller", "┌──┐  Fett  unter", "└──┘"})) << paper;
        EXPECT_EQ(pages[1], (std::vector<std::string>{"Seite zwei" + std::string(70, '.'), ".....umbrochen"})) << paper;
    }
    // Uses the files the loop left behind, one for each paper.
    const std::string fanfold = (dir_ / "fanfold.pdf").string();
    EXPECT_NE(command_output({"pdfinfo", fanfold}).find("684 x 792 pts"), std::string::npos) << "9.5 x 11 inches";
    EXPECT_NE(command_output({"pdfinfo", (dir_ / "a4.pdf").string()}).find("A4"), std::string::npos);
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
    // A strip one column wide: the first two texts are too short to reach column 40, so only the X
    // may show.
    const std::vector<bool> column40 =
        inked_lines(pdf, 1, paper.top_pt, 66, left + 40 * POINTS_PER_COLUMN, left + 41 * POINTS_PER_COLUMN);
    for (int line = 0; line < 66; ++line) EXPECT_EQ(column40[line], line == 65) << "line " << line;
    // Ends one point before the text, so that the softened edge of the first letters does not
    // count as ink in the margin.
    const std::vector<bool> left_of_text = inked_lines(pdf, 1, paper.top_pt, 66, left - 20, left - 1);
    for (int line = 0; line < 66; ++line) EXPECT_FALSE(left_of_text[line]) << "line " << line;
}

TEST_F(PdfPages, AFullDiskIsNamed)
{
    // Every write to this device fails as if the disk were full.
    const int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    const Paper& paper = *find_paper("fanfold");
    EXPECT_EQ(write_pdf_pages(fd, lay_out_pages(std::string(5000, 'x'), 66), paper, "t"), "No space left on device");
    close(fd);
}

}  // namespace
