#include "menu/menu_pointer.h"

#include "gfx/gfx.h"
#include "menu/contents_screen.h"
#include "menu/menu_state.h"

namespace {

// The pointer is 10 pixels wide and stays on the 640 pixels of a line.
constexpr uint16_t POINTER_MAX_X = 631;
constexpr uint16_t POINTER_MAX_Y = 671;

}  // namespace

void place_pointer(uint16_t x, uint16_t y)
{
    mouse_set_x_range(0, POINTER_MAX_X);
    mouse_set_y_range(VISIBLE_TOP_LINE + 1, POINTER_MAX_Y);
    mouse_set_position(x, y);
    save_block(menu_state.pointer_background, static_cast<int16_t>(x), static_cast<int16_t>(y), POINTER_W,
               POINTER_COUNT);
}
