// The text that the screen shows, as UTF-8 lines: what the page's live
// region carries, what the window speaks and copies.
#pragma once

#include <string>

#include "pc/state.h"

// The text screen in the text mode; in a graphics mode the lines the
// library drew within the `shown_height` picture lines from the display
// start. Lines keep no trailing blanks and are joined by '\n'; trailing
// empty lines are dropped.
std::string screen_text_utf8(const PcState& pc, int shown_height);

// The line of text under the mouse driver's position, as one line of the
// above (empty for none): in a graphics mode the line the library drew
// there, in the text mode the row.
std::string pointed_line_utf8(const PcState& pc, int shown_height);
