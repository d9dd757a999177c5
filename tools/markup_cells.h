// How many character cells a marked-up line takes on the screen.
#pragma once

#include <string_view>

namespace tools {

// Counts the characters that the line mark-up draws (codes take no cell),
// without the screen's limit of 80 cells.
int count_marked_cells(std::string_view line);

}  // namespace tools
