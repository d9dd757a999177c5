// Looking at a print the way a user would: the PDF's pages and text through
// poppler's tools, and where ink lands on a rendered page.
#pragma once

#include <string>
#include <vector>

// Standard output of a program (on the PATH, then its arguments); *status
// its exit status (-1 when it did not end within a minute).
std::string command_output(const std::vector<std::string>& argv, int* status = nullptr);

std::string file_text(const std::string& path);

// pdfinfo's "Pages:" and "Title:" of the PDF (0 / "" when it is no PDF).
int pdf_page_count(const std::string& pdf);
std::string pdf_title(const std::string& pdf);

// pdftotext -layout, page by page: each page's lines without the sheet's
// left margin and their trailing blanks, empty lines dropped (the tool does
// not keep vertical space). With `column_pt` the columns are that wide (the
// print's 10 characters per inch, or less where the page is scaled down), so
// the blanks within the lines are exact; with 0, the tool guesses them.
std::vector<std::vector<std::string>> pdf_text_lines(const std::string& pdf, double column_pt = 7.2);

// Every word pdftotext -bbox finds on the PDF's pages, with its box in
// points from the page's top left, and each page's size.
struct PdfWord {
    int page;  // from 1
    std::string text;
    double x_min, y_min, x_max, y_max;
    double page_width, page_height;
};
std::vector<PdfWord> pdf_words(const std::string& pdf);

// The page rendered by pdftoppm at `dpi` in grey; whether each row of
// 1/6 inch (a printed line) holds dark ink between the points x0 and x1.
std::vector<bool> inked_lines(const std::string& pdf, int page, double top_pt, int lines, double x0_pt, double x1_pt);

// The lines of text without their trailing blanks, empty lines dropped.
std::vector<std::string> non_empty_lines(const std::vector<std::string>& lines);
