#include "pc/print/paper.h"

#include <cstdio>
#include <cstring>

#include "pc/port_settings.h"

namespace {

// 66 lines fill the 11 inches; A4's 11.7 inches take 70 lines. The 8 inches
// of a line are centred on the sheet (on fanfold, between the strips).
constexpr Paper PAPERS[] = {
    {"fanfold", 9.5 * 72, 11 * 72, 66, (9.5 * 72 - 80 * POINTS_PER_COLUMN) / 2, 0, true},
    {"a4", 595.28, 841.89, 70, (595.28 - 80 * POINTS_PER_COLUMN) / 2, (841.89 - 70 * POINTS_PER_LINE) / 2, false},
    {"letter", 8.5 * 72, 11 * 72, 66, (8.5 * 72 - 80 * POINTS_PER_COLUMN) / 2, 0, false},
};

}  // namespace

const Paper* find_paper(const std::string& name) {
    for (const Paper& p : PAPERS)
        if (name == p.name) return &p;
    return nullptr;
}

const Paper& chosen_paper() {
    const std::string name = port_setting("paper", "fanfold");
    if (const Paper* p = find_paper(name)) return *p;
    static bool said = false;
    if (!said) {
        std::fprintf(stderr, "vemi: unknown paper '%s' (use fanfold, a4 or letter); printing on fanfold\n", name.c_str());
        said = true;
    }
    return PAPERS[0];
}
