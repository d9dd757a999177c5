// The four background colours of the text area: palette entry 0 runs
// red, green, blue, black and round again, one step per key press.
#pragma once

void next_colour_scheme();
