// The paper in the printer: its size, how many lines of 1/6 inch fit, and
// where the 80 columns of 1/10 inch sit on it. Fanfold paper (9.5 x 11
// inches with its tractor strips) is the default; A4 and Letter are the
// sheets of a desktop printer.
#pragma once

#include <string>

struct Paper {
    const char* name;
    double width_pt, height_pt;
    int lines_per_page;
    double left_pt, top_pt;  // where column 0 of line 0 begins
    bool tractor_strips;
};

constexpr double POINTS_PER_COLUMN = 72.0 / 10.0;
constexpr double POINTS_PER_LINE = 72.0 / 6.0;

// The paper the name gives ("fanfold", "a4", "letter"), or nullptr for an
// unknown name.
const Paper* find_paper(const std::string& name);

// The paper of the port's `paper` setting; an unknown name is said on
// standard error once and fanfold is used.
const Paper& chosen_paper();
