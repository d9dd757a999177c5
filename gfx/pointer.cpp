// The software mouse pointer: a 10 x 20 block over the saved pixels under it.
#include "gfx/input.h"
#include "gfx/picture.h"

namespace {

int16_t as_coordinate(uint16_t value)
{
    // Values above 32767 turn negative: 65535 becomes -1.
    return static_cast<int16_t>(value);
}

}  // namespace

void pointer_init(const uint8_t* image, uint8_t* background, uint16_t x, uint16_t y)
{
    mouse_reset();
    mouse_hide();
    mouse_set_x_range(0, 631);
    mouse_set_y_range(0, 463);
    mouse_set_position(x, y);
    // Fills mouse_x and mouse_y, which the save and draw below use.
    mouse_poll();
    save_block(background, as_coordinate(mouse_x), as_coordinate(mouse_y), POINTER_W, POINTER_COUNT);
    put_block(image, as_coordinate(mouse_x), as_coordinate(mouse_y), POINTER_W, POINTER_COUNT, 0);
}

// Expects one mouse_poll since the last draw, so that mouse_old_x and mouse_old_y still name where
// the background was saved.
void pointer_update(const uint8_t* image, uint8_t* background)
{
    put_block(background, as_coordinate(mouse_old_x), as_coordinate(mouse_old_y), POINTER_W, POINTER_COUNT,
              NO_TRANSPARENCY);
    // After the restore and before the draw, or overlapping blocks would save pointer pixels as
    // background.
    save_block(background, as_coordinate(mouse_x), as_coordinate(mouse_y), POINTER_W, POINTER_COUNT);
    put_block(image, as_coordinate(mouse_x), as_coordinate(mouse_y), POINTER_W, POINTER_COUNT, 0);
}
