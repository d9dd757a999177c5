#include "print/paper.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "settings/port_settings.h"

namespace {

constexpr double LINE_WIDTH_PT = 80 * POINTS_PER_COLUMN;
constexpr double A4_WIDTH_PT = 210 * POINTS_PER_MM, A4_HEIGHT_PT = 297 * POINTS_PER_MM;

// 66 lines fill the 11 inches of fanfold, 7 columns in from its edge
// (between the strips), where the head stepped from. A4's 11.7 inches take
// 70 lines. On the cut sheets the block of lines is centred; at full size it
// comes nearer to the edges than a desktop printer reaches, so their layout
// scales it down.
constexpr Paper PAPERS[] = {
    {"fanfold", 9.5 * 72, 11 * 72, 66, 7 * POINTS_PER_COLUMN, 0, true},
    {"a4", A4_WIDTH_PT, A4_HEIGHT_PT, 70, (A4_WIDTH_PT - LINE_WIDTH_PT) / 2, (A4_HEIGHT_PT - 70 * POINTS_PER_LINE) / 2,
     false},
    {"letter", 8.5 * 72, 11 * 72, 66, (8.5 * 72 - LINE_WIDTH_PT) / 2, 0, false},
};

const Paper& paper_named(const char* name)
{
    return *find_paper(name);
}

// "a4", "letter", "A4\n" as /etc/papersize holds it; nullptr for any other.
const Paper* sheet_named(std::string name)
{
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c) != 0; }),
               name.end());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "a4" || name == "letter") return find_paper(name);
    return nullptr;
}

// "de_DE.UTF-8" -> "DE"; "" for C, POSIX and names without a territory.
std::string territory_of(const char* locale)
{
    if (locale == nullptr) return "";
    const char* underscore = std::strchr(locale, '_');
    if (underscore == nullptr) return "";
    std::string t;
    for (const char* p = underscore + 1; *p != '\0' && *p != '.' && *p != '@'; ++p) t += *p;
    return t;
}

const char* set_variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The look's box at full size: fanfold's whole sheet, a cut sheet's lines.
PrintBox look_at_full_size(const Paper& paper)
{
    if (paper.tractor_strips) return {0, 0, paper.width_pt, paper.height_pt + GLYPH_OVERHANG_PT};
    return {paper.left_pt, paper.top_pt, paper.left_pt + LINE_WIDTH_PT,
            paper.top_pt + paper.lines_per_page * POINTS_PER_LINE + GLYPH_OVERHANG_PT};
}

PrintBox placed(const PageLayout& layout, const PrintBox& box)
{
    return {layout.x_pt + layout.scale * box.left, layout.y_pt + layout.scale * box.top,
            layout.x_pt + layout.scale * box.right, layout.y_pt + layout.scale * box.bottom};
}

}  // namespace

const Paper* find_paper(const std::string& name)
{
    for (const Paper& p : PAPERS)
        if (name == p.name) return &p;
    return nullptr;
}

std::string paper_setting()
{
    return port_setting("paper", "");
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

const Paper& locale_paper()
{
    if (const char* size = set_variable("PAPERSIZE"))
        if (const Paper* p = sheet_named(size)) return *p;
    const char* locale = set_variable("LC_ALL");
    if (locale == nullptr) locale = set_variable("LC_PAPER");
    if (locale == nullptr) locale = set_variable("LANG");
    const std::string territory = territory_of(locale);
    if (!territory.empty()) return paper_named(territory == "US" || territory == "CA" ? "letter" : "a4");
    std::ifstream file("/etc/papersize");
    std::string line;
    while (std::getline(file, line))
        if (!line.empty() && line[0] != '#') {
            if (const Paper* p = sheet_named(line)) return *p;
            break;
        }
    return paper_named("a4");
}

PageLayout layout_on_own_sheet(const Paper& paper)
{
    if (paper.tractor_strips) return {&paper, paper.width_pt, paper.height_pt, 1, 0, 0};
    return layout_on_sheet(paper, {paper.width_pt, paper.height_pt, 0, 0, 0, 0});
}

PageLayout layout_on_sheet(const Paper& paper, const Sheet& sheet)
{
    const double left = std::max(sheet.left_pt, MIN_MARGIN_PT), right = std::max(sheet.right_pt, MIN_MARGIN_PT);
    const double top = std::max(sheet.top_pt, MIN_MARGIN_PT), bottom = std::max(sheet.bottom_pt, MIN_MARGIN_PT);
    const double room_w = sheet.width_pt - left - right, room_h = sheet.height_pt - top - bottom;
    const PrintBox look = look_at_full_size(paper);
    const double look_w = look.right - look.left, look_h = look.bottom - look.top;
    PageLayout layout{&paper, sheet.width_pt, sheet.height_pt, 0, 0, 0};
    if (room_w <= 0 || room_h <= 0) return layout;
    layout.scale = std::min({1.0, room_w / look_w, room_h / look_h});
    // Centred in the printable area: the look's corner, less its own offset.
    layout.x_pt = left + (room_w - layout.scale * look_w) / 2 - layout.scale * look.left;
    layout.y_pt = top + (room_h - layout.scale * look_h) / 2 - layout.scale * look.top;
    return layout;
}

PrintBox look_box(const PageLayout& layout)
{
    return placed(layout, look_at_full_size(*layout.paper));
}
