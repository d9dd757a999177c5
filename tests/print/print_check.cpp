/*
 * Runs poppler's command-line tools on a PDF and turns what they print into values a test can
 * compare. Everything goes through command_output, which starts a program without a shell and
 * returns its standard output; the other functions only parse that text or, for rendered pages,
 * the image bytes. Nothing is kept between calls, so each question starts its tool again. A tool
 * that gives no usable output shows up as an empty or zero result and not as an exception.
 */
#include "print_check.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

namespace {

// Also drops carriage returns at the end, so lines with either kind of line end compare equal.
std::string right_trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r')) s.pop_back();
    return s;
}

// Finds the line that begins with the field's name and a colon, so "Pages" does not match "Page
// size:". From "Pages:          2" it skips the padding and returns "2". A missing field and one
// without a value both give an empty string.
std::string info_field(const std::string& pdf, const std::string& field)
{
    std::istringstream info(command_output({"pdfinfo", pdf}));
    std::string line;
    while (std::getline(info, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
        return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
}

}  // namespace

// The arguments go to the program one by one, so a path with blanks needs no quoting. `argv` must
// hold at least the program, or at(0) throws.
std::string command_output(const std::vector<std::string>& argv, int* status)
{
    test_support::ChildSetup setup;
    setup.program = argv.at(0);
    setup.arguments.assign(argv.begin() + 1, argv.end());
    const test_support::PipedRun run = test_support::run_piped(setup, "", std::chrono::seconds(60));
    // A caller that passes no pointer sees a failure only through the output.
    if (status != nullptr) *status = run.timed_out ? -1 : run.status;
    return run.output;
}

std::string file_text(const std::string& path)
{
    return test_support::read_file(path);
}

int pdf_page_count(const std::string& pdf)
{
    const std::string pages = info_field(pdf, "Pages");
    return pages.empty() ? 0 : std::stoi(pages);
}

std::string pdf_title(const std::string& pdf)
{
    return info_field(pdf, "Title");
}

std::vector<std::vector<std::string>> pdf_text_lines(const std::string& pdf, double column_pt)
{
    std::vector<std::string> argv = {"pdftotext", "-layout"};
    if (column_pt > 0) argv.insert(argv.end(), {"-fixed", std::to_string(column_pt)});
    // The final dash makes pdftotext write to standard output instead of a file beside the PDF.
    argv.insert(argv.end(), {"-enc", "UTF-8", pdf, "-"});
    const std::string text = command_output(argv);
    std::vector<std::vector<std::string>> pages;
    std::size_t start = 0;
    // pdftotext ends each page with a form feed, the last one too, so two form feeds mean two
    // pages and whatever follows the last is not a page.
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        std::vector<std::string> lines;
        std::istringstream page(text.substr(start, ff - start));
        std::string line;
        while (std::getline(page, line)) lines.push_back(line);
        pages.push_back(non_empty_lines(lines));
        start = ff + 1;
    }
    // The left margin of the sheet is no part of the lines.
    std::size_t margin = std::string::npos;
    // The margin is the smallest indent over all pages together, so indents relative to it
    // survive: lines indented by 4 and 6 blanks come out with 0 and 2. It is taken after the empty
    // lines are dropped, as those would have no first character to measure.
    for (const auto& page : pages)
        for (const std::string& line : page) margin = std::min(margin, line.find_first_not_of(' '));
    for (auto& page : pages)
        for (std::string& line : page) line.erase(0, margin);
    return pages;
}

namespace {

// The value of `name="..."` in one tag of pdftotext's -bbox page.
double attribute(const std::string& tag, const char* name)
{
    const std::string key = std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    // -1 marks a missing attribute. The number ends by itself at the closing quote, where stod
    // stops reading.
    return at == std::string::npos ? -1 : std::stod(tag.substr(at + key.size()));
}

}  // namespace

std::vector<PdfWord> pdf_words(const std::string& pdf)
{
    const std::string html = command_output({"pdftotext", "-bbox", "-enc", "UTF-8", pdf, "-"});
    std::vector<PdfWord> words;
    // The page number and size are set by each page tag and apply to the words after it, so the
    // tags have to be read in document order.
    int page = 0;
    double width = 0, height = 0;
    for (std::size_t at = html.find('<'); at != std::string::npos; at = html.find('<', at + 1)) {
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = html.substr(at, end - at + 1);
        if (tag.rfind("<page ", 0) == 0) {
            ++page;
            width = attribute(tag, "width");
            height = attribute(tag, "height");
        } else if (tag.rfind("<word ", 0) == 0) {
            const std::size_t close = html.find("</word>", end);
            // The word is taken as it stands in the markup, so characters written as entities are
            // not turned back.
            words.push_back({page, html.substr(end + 1, close - end - 1), attribute(tag, "xMin"),
                             attribute(tag, "yMin"), attribute(tag, "xMax"), attribute(tag, "yMax"), width, height});
        }
    }
    return words;
}

std::vector<bool> inked_lines(const std::string& pdf, int page, double top_pt, int lines, double x0_pt, double x1_pt)
{
    constexpr int DPI = 120;  // a printed line is 20 pixels high
    const std::string number = std::to_string(page);
    const std::string pgm =
        command_output({"pdftoppm", "-gray", "-r", std::to_string(DPI), "-f", number, "-l", number, pdf});
    std::istringstream in(pgm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixels whose value happens to look like whitespace.
    in.get();
    std::vector<bool> inked(static_cast<std::size_t>(lines), false);
    // Without a readable image every line counts as free of ink.
    if (magic != "P5" || width <= 0 || height <= 0) return inked;
    const std::string pixels = pgm.substr(static_cast<std::size_t>(in.tellg()));
    // Points to pixels, rounded down: 36 points are 60 pixels.
    const auto px = [](double pt) { return static_cast<int>(pt * DPI / 72.0); };
    for (int line = 0; line < lines; ++line) {
        // The middle of the line's rows: ascenders and descenders of the
        // neighbours stay out.
        const int top = px(top_pt + line * 12.0);
        for (int y = top + 6; y < top + 15 && y < height; ++y)
            for (int x = px(x0_pt); x < px(x1_pt) && x < width; ++x)
                if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 160)
                    inked[static_cast<std::size_t>(line)] = true;
    }
    return inked;
}

std::vector<std::string> non_empty_lines(const std::vector<std::string>& lines)
{
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        // Trimmed before the test for emptiness, so a line made only of blanks is dropped as well.
        std::string trimmed = right_trimmed(line);
        if (!trimmed.empty()) out.push_back(trimmed);
    }
    return out;
}
