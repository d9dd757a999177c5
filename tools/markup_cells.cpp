#include "tools/markup_cells.h"

#include <cstdint>

namespace tools {
namespace {

bool is_marker(uint8_t b) { return b == '^' || b == 0xF8; }

}  // namespace

int count_marked_cells(std::string_view line) {
  int cells = 0;
  bool verbatim = false;
  std::size_t p = 0;
  auto at = [&](std::size_t i) -> uint8_t {
    return i < line.size() ? static_cast<uint8_t>(line[i]) : 0;
  };
  while (p < line.size() && at(p) != 0) {
    const uint8_t b = at(p);
    if (!is_marker(b)) {
      ++cells;
      ++p;
      continue;
    }
    const uint8_t c = at(p + 1);
    if (c == 0) break;  // a marker as the last byte ends the line
    if (c == '0' && (at(p + 2) == '0' || at(p + 2) == '1')) {
      verbatim = at(p + 2) == '1';
      p += 3;
    } else if (!verbatim) {
      p += 2;
    } else {
      ++cells;
      ++p;
    }
  }
  return cells;
}

}  // namespace tools
