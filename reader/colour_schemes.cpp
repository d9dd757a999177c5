/*
 * Steps the scheme number and rewrites only the first three bytes of palette_buffer, then sends
 * the buffer on, so the other entries stay as they are.
 */
#include "reader/colour_schemes.h"

#include "gfx/gfx.h"
#include "reader/reader_state.h"

namespace {

constexpr uint8_t SCHEME_LEVEL = 27;

}  // namespace

void next_colour_scheme()
{
    reader_state.colour_scheme = static_cast<uint8_t>(reader_state.colour_scheme + 1);
    if (reader_state.colour_scheme == 3) {
        palette_buffer[0] = 0;
        palette_buffer[1] = 0;
        palette_buffer[2] = 0;
    }
    // The reset state is 3, so the first step gives 4, wraps to 0 and shows red.
    if (reader_state.colour_scheme == 4) {
        reader_state.colour_scheme = 0;
    }
    if (reader_state.colour_scheme <= 2) {
        for (uint8_t i = 0; i < 3; i++) {
            palette_buffer[i] = i == reader_state.colour_scheme ? SCHEME_LEVEL : 0;
        }
    }
    set_palette(palette_buffer);
}
