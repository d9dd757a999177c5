#include "print/paper.h"

#include <cstdio>
#include <cstring>

#include "settings/port_settings.h"

namespace {

// 66 lines fill the 11 inches; A4's 11.7 inches take 70 lines. The 8 inches
// of a line sit near the middle of the sheet (on fanfold, between the
// strips), a whole number of columns from its left edge, where the head
// stepped from.
constexpr Paper PAPERS[] = {
    {"fanfold", 9.5 * 72, 11 * 72, 66, 7 * POINTS_PER_COLUMN, 0, true},
    {"a4", 595.28, 841.89, 70, 1 * POINTS_PER_COLUMN, (841.89 - 70 * POINTS_PER_LINE) / 2, false},
    {"letter", 8.5 * 72, 11 * 72, 66, 2 * POINTS_PER_COLUMN, 0, false},
};

}  // namespace

const Paper* find_paper(const std::string& name)
{
    for (const Paper& p : PAPERS)
        if (name == p.name) return &p;
    return nullptr;
}

const Paper& chosen_paper()
{
    const std::string name = port_setting("paper", "fanfold");
    if (const Paper* p = find_paper(name)) return *p;
    static bool said = false;
    if (!said) {
        std::fprintf(stderr, "vemi: unknown paper '%s' (use fanfold, a4 or letter); printing on fanfold\n",
                     name.c_str());
        said = true;
    }
    return PAPERS[0];
}
