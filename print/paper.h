// The paper in the printer: its size, how many lines of 1/6 inch fit, and
// where the 80 columns of 1/10 inch sit on it. Fanfold paper (9.5 x 11
// inches with its tractor strips) is the default; A4 and Letter are the
// sheets of a desktop printer.
//
// Where the print lands on a sheet is its layout: fanfold on its own paper
// as the tractor printer put it, from the sheet's top edge; A4 and Letter
// with every character at least MIN_MARGIN_PT inside the sheet, where a
// desktop printer can print. What does not fit at 10 cpi / 6 lpi is scaled
// down as a whole, never cut. On a print server's paper the fanfold look
// (the whole fanfold sheet, strips and all) is placed inside the queue's
// printable area, at its own size where that holds it.
#pragma once

#include <string>

struct Paper {
    const char* name;
    double width_pt, height_pt;
    int lines_per_page;
    double left_pt, top_pt;  // where column 0 of line 0 begins at full size
    bool tractor_strips;
};

constexpr double POINTS_PER_COLUMN = 72.0 / 10.0;
constexpr double POINTS_PER_LINE = 72.0 / 6.0;
constexpr double POINTS_PER_MM = 72.0 / 25.4;
// The glyphs of a line in the print's font (DejaVu Sans Mono fitted to
// 10 cpi) reach this far below its 1/6 inch: room the margins must keep
// below the last line.
constexpr double GLYPH_OVERHANG_PT = 2.5;
// What office and home printers can reach: they lose the outer 3 to 6 mm.
constexpr double MIN_MARGIN_PT = 6 * POINTS_PER_MM;

// The paper the name gives ("fanfold", "a4", "letter"), or nullptr for an
// unknown name.
const Paper* find_paper(const std::string& name);

// The paper of the port's `paper` setting; an unknown name is said on
// standard error once and fanfold is used.
const Paper& chosen_paper();

// The `paper` setting as given, "" when neither the environment nor the
// settings file sets it.
std::string paper_setting();

// The sheet size the reader's locale uses, as paper tools choose it:
// PAPERSIZE, then the territory of LC_ALL, LC_PAPER or LANG (letter for the
// United States and Canada, A4 everywhere else), then /etc/papersize for a
// locale without one (C, POSIX), else A4.
const Paper& locale_paper();

// A sheet and the parts of it a printer cannot reach.
struct Sheet {
    double width_pt, height_pt;
    double left_pt, bottom_pt, right_pt, top_pt;  // unprintable margins
};

// Where a paper's print lands: its points (x, y from the top left, at full
// size) become x_pt + scale * x, y_pt + scale * y on a sheet of
// sheet_width_pt x sheet_height_pt.
struct PageLayout {
    const Paper* paper;  // the look: its lines, columns and strips
    double sheet_width_pt, sheet_height_pt;
    double scale;  // 1 at 10 cpi and 6 lpi, below 1 scaled down
    double x_pt, y_pt;
};

// The paper on its own sheet.
PageLayout layout_on_own_sheet(const Paper& paper);

// The paper's look on another sheet, inside its printable area and never
// nearer than MIN_MARGIN_PT to an edge; centred. A sheet without room for
// any print gives scale 0.
PageLayout layout_on_sheet(const Paper& paper, const Sheet& sheet);

// Where the layout puts the paper's look (fanfold's whole sheet, a cut
// sheet's block of lines, with the last line's glyphs), in points on the
// sheet.
struct PrintBox {
    double left, top, right, bottom;
};
PrintBox look_box(const PageLayout& layout);
