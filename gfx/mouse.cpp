// The mouse driver's functions and the library's mouse state.
#include "gfx/input.h"

#include "pc/pc.h"

uint8_t mouse_left;
uint8_t mouse_right;
uint8_t mouse_middle;
uint16_t mouse_x;
uint16_t mouse_y;
uint16_t mouse_old_x;
uint16_t mouse_old_y;

namespace {

Regs mouse_call(uint16_t function, uint16_t cx = 0, uint16_t dx = 0)
{
    Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    pc_int33(r);
    return r;
}

}  // namespace

uint16_t mouse_reset()
{
    return mouse_call(0).ax;
}

void mouse_hide()
{
    mouse_call(2);
}

void mouse_set_x_range(uint16_t minimum, uint16_t maximum)
{
    mouse_call(7, minimum, maximum);
}

void mouse_set_y_range(uint16_t minimum, uint16_t maximum)
{
    mouse_call(8, minimum, maximum);
}

void mouse_set_position(uint16_t x, uint16_t y)
{
    mouse_call(4, x, y);
}

void mouse_poll()
{
    const Regs r = mouse_call(3);
    mouse_old_x = mouse_x;
    mouse_old_y = mouse_y;
    mouse_x = r.cx;
    mouse_y = r.dx;
    // A button word with a high byte is not trusted: the buttons keep their state.
    if ((r.bx >> 8) == 0) {
        mouse_left = r.bx & 1;
        mouse_right = (r.bx >> 1) & 1;
        mouse_middle = (r.bx >> 2) & 1;
    }
}
