// The mouse driver behind interrupt 33h, AX = function:
//   0  reset: AX=FFFFh and BX=3 buttons when a mouse is installed, AX=0
//      when none is (PcConfig); pointer hidden, ranges 0-639 x 0-199,
//      position at the centre
//   2  hide the driver's pointer (a counter; the hosts never draw it)
//   3  state: BX buttons (bit 0 left, 1 right, 2 middle), CX x, DX y
//      (a button pressed and let go since the last state read counts as
//      held once, so that no click falls between two polls)
//   4  set position CX, DX, clamped to the ranges
//   7  horizontal range CX to DX, 8 vertical range CX to DX (swapped when
//      given the wrong way round); the position is clamped into them
// Without a driver every function but 0 leaves the registers as they were.
// A position the program sets bumps mouse_set_generation, so that a window
// host can move the desktop pointer along.
#include "pc/host.h"
#include "pc/internal.h"

namespace {

int16_t clamp(int value, int16_t lo, int16_t hi)
{
    if (value < lo) return lo;
    if (value > hi) return hi;
    return static_cast<int16_t>(value);
}

void clamp_position(PcState& pc)
{
    pc.mouse_x = clamp(pc.mouse_x, pc.mouse_min_x, pc.mouse_max_x);
    pc.mouse_y = clamp(pc.mouse_y, pc.mouse_min_y, pc.mouse_max_y);
}

void moved_by_program(PcState& pc)
{
    pc.mouse_set_generation.fetch_add(1, std::memory_order_release);
}

void reset(PcState& pc, Regs& r)
{
    if (!pc.config.mouse_present) {
        r.ax = 0;
        return;
    }
    mouse_driver_defaults(pc);
    moved_by_program(pc);
    r.ax = 0xFFFF;
    r.bx = 3;
}

void hide(PcState& pc)
{
    if (pc.mouse_visible_count < 255) ++pc.mouse_visible_count;
}

void state(PcState& pc, Regs& r)
{
    r.bx = static_cast<uint16_t>(pc.mouse_buttons | pc.mouse_presses_unread);
    pc.mouse_presses_unread = 0;
    r.cx = static_cast<uint16_t>(pc.mouse_x);
    r.dx = static_cast<uint16_t>(pc.mouse_y);
}

void set_position(PcState& pc, const Regs& r)
{
    pc.mouse_x = static_cast<int16_t>(r.cx);
    pc.mouse_y = static_cast<int16_t>(r.dx);
    clamp_position(pc);
    moved_by_program(pc);
}

void set_range(PcState& pc, const Regs& r, int16_t& lo, int16_t& hi)
{
    auto a = static_cast<int16_t>(r.cx);
    auto b = static_cast<int16_t>(r.dx);
    lo = a < b ? a : b;
    hi = a < b ? b : a;
    int16_t x = pc.mouse_x, y = pc.mouse_y;
    clamp_position(pc);
    if (x != pc.mouse_x || y != pc.mouse_y) moved_by_program(pc);
}

}  // namespace

void pc_int33(Regs& r)
{
    PcState& pc = pc_running();
    log_call(pc, 0x33, r);
    if (r.ax != 0 && !pc.config.mouse_present) return;
    if (r.ax == 3) idle_after_input_poll(pc);
    IrqSection irq(pc);
    switch (r.ax) {
        case 0:
            reset(pc, r);
            break;
        case 2:
            hide(pc);
            break;
        case 3:
            state(pc, r);
            break;
        case 4:
            set_position(pc, r);
            break;
        case 7:
            set_range(pc, r, pc.mouse_min_x, pc.mouse_max_x);
            break;
        case 8:
            set_range(pc, r, pc.mouse_min_y, pc.mouse_max_y);
            break;
        default:
            break;
    }
}

void host_mouse_move(PcState* pc, int x, int y)
{
    if (pc == nullptr || !irq_lock_for_host(*pc)) return;
    pc->mouse_x = clamp(x, pc->mouse_min_x, pc->mouse_max_x);
    pc->mouse_y = clamp(y, pc->mouse_min_y, pc->mouse_max_y);
    announce_input(*pc);
    irq_unlock(*pc);
}

void host_mouse_button(PcState* pc, int button, bool down)
{
    if (pc == nullptr || button < 0 || button > 2 || !irq_lock_for_host(*pc)) return;
    auto bit = static_cast<uint16_t>(1u << button);
    pc->mouse_buttons = static_cast<uint16_t>(down ? pc->mouse_buttons | bit : pc->mouse_buttons & ~bit);
    if (down) pc->mouse_presses_unread = static_cast<uint16_t>(pc->mouse_presses_unread | bit);
    announce_input(*pc);
    irq_unlock(*pc);
}

// The driver's state after a reset: the ranges of the 640 x 200 virtual screen
// it assumes, the position in its middle, its own pointer hidden once.
void mouse_driver_defaults(PcState& pc)
{
    pc.mouse_min_x = 0;
    pc.mouse_max_x = 639;
    pc.mouse_min_y = 0;
    pc.mouse_max_y = 199;
    pc.mouse_x = 320;
    pc.mouse_y = 100;
    pc.mouse_visible_count = 1;
}
