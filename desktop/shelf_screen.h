// The shelf on the PC's text screen, in the manner of the set-up dialogue:
// one issue a line with its number, chosen by its digit or, in the window,
// by a click on its line; Escape ends the run.
#pragma once

#include <vector>

#include "desktop/shelf.h"

// The shelf shows this many issues, the most recently read first.
constexpr int SHELF_SHOWN = 9;

// Shows the shelf and returns the index of the issue chosen, or -1 when the
// reader ends it. `with_mouse`: the keys come from the window, which also
// takes clicks.
int choose_from_shelf(const std::vector<ShelfEntry>& entries, bool with_mouse);
