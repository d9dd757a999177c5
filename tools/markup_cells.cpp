#include "tools/markup_cells.h"

#include <string>

#include "magtext/markup_walk.h"

namespace tools {

int count_marked_cells(std::string_view line)
{
    const std::string text(line);  // the walk reads up to a zero byte
    MarkupWalk walk = start_markup_walk(text.c_str(), 0);
    int cells = 0;
    while (next_shown_byte(walk) >= 0) ++cells;
    return cells;
}

}  // namespace tools
