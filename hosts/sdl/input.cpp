/*
 * Turns SDL events into key, button and pointer calls on the PC and hands the window's own keys
 * back to the caller. A key press is held in `pending_make` until its text or another event
 * arrives, and the swallowed flags make sure that a release follows its press, either to the PC or
 * nowhere. The pointer goes both ways, with the last driver position shared between the two
 * directions.
 */
#include "hosts/sdl/input.h"

#include "hosts/sdl/keymap.h"
#include "hosts/shared/layout.h"
#include "hosts/shared/text_input.h"
#include "pc/host.h"

namespace {

// Maps window to picture coordinates and adds the origin of the shown part of the video memory. A
// position equal to the last one is not sent again, which also stops the motion event of
// follow_program_pointer's warp when it maps back to the same place.
void pointer_moved(PcState* pc, const HostWindow& w, InputState& in, int wx, int wy)
{
    if (!w.has_picture) return;
    int px = 0, py = 0;
    window_to_picture(picture_rect_in_window(w), w.shown.width, w.shown.height, wx, wy, &px, &py);
    PointerOrigin o = pointer_origin(pc->video_mode.load(), pc->display_start_x.load(), pc->display_start_y.load());
    int x = o.x + px, y = o.y + py;
    if (x == in.last_x && y == in.last_y) return;
    in.last_x = x;
    in.last_y = y;
    host_mouse_move(pc, x, y);
}

int button_number(uint8_t sdl_button)
{
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

WindowKey key_down(InputState& in, const SDL_KeyboardEvent& k)
{
    SDL_Scancode key = k.keysym.scancode;
    if (in.help_open) {
        in.swallowed[key] = true;
        // A repeat does not close the help, or holding F1 a moment too long would open it and
        // close it at once.
        if (k.repeat != 0) return WindowKey::none;
        in.help_open = false;
        return WindowKey::help_closed;
    }
    WindowKey wk = window_key(key, k.keysym.mod);
    // The flag matters once a modifier is let go: with Alt+Enter held and Alt released, the
    // repeats of Enter are no window key any more, yet still must not reach the PC.
    if (wk != WindowKey::none || in.swallowed[key]) {
        in.swallowed[key] = true;
        // A held window key acts once; its repeats are swallowed without effect.
        return k.repeat != 0 ? WindowKey::none : wk;
    }
    uint8_t make = set1_make_code(key);
    if (make != 0) in.pending_make = make;  // a repeat sends the make again, as the keyboard did
    return WindowKey::none;
}

void key_up(PcState* pc, InputState& in, const SDL_KeyboardEvent& k)
{
    SDL_Scancode key = k.keysym.scancode;
    if (in.swallowed[key]) {
        in.swallowed[key] = false;
        return;
    }
    uint8_t make = set1_make_code(key);
    if (make != 0) host_key(pc, make, false, 0);
}

}  // namespace

WindowKey window_key(SDL_Scancode key, uint16_t modifiers)
{
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if (key == SDL_SCANCODE_F11 || (alt && (key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER)))
        return WindowKey::fullscreen;
    if (key == SDL_SCANCODE_F12) return WindowKey::screenshot;
    if (key == SDL_SCANCODE_F1) return WindowKey::help;
    if (key == SDL_SCANCODE_F9) return WindowKey::scaling;
    if (key == SDL_SCANCODE_F5) return WindowKey::read_again;
    if (key == SDL_SCANCODE_F6) return WindowKey::stop_speech;
    if (ctrl && key == SDL_SCANCODE_F10) return WindowKey::grab;
    // No program reads Ctrl+C (the PC has no break handling), so it can be
    // the desktop's copy.
    if (ctrl && !alt && key == SDL_SCANCODE_C) return WindowKey::copy;
    return WindowKey::none;
}

void flush_pending_key(PcState* pc, InputState& in)
{
    if (in.pending_make == 0) return;
    host_key(pc, in.pending_make, true, 0);
    in.pending_make = 0;
}

WindowKey handle_input_event(PcState* pc, const HostWindow& w, InputState& in, const SDL_Event& e)
{
    if (e.type == SDL_TEXTINPUT) {
        // Text that finds no waiting key is dropped, so one key press gives at most one keystroke.
        if (in.pending_make != 0) {
            host_key(pc, in.pending_make, true, utf8_to_cp437(e.text.text));
            in.pending_make = 0;
        }
        return WindowKey::none;
    }
    // Any event but text shows that the waiting key gets none. It has to go out before this event
    // is handled, or a release could overtake its press and a second key down would overwrite it.
    flush_pending_key(pc, in);
    switch (e.type) {
        case SDL_KEYDOWN:
            return key_down(in, e.key);
        case SDL_KEYUP:
            key_up(pc, in, e.key);
            break;
        case SDL_MOUSEMOTION:
            pointer_moved(pc, w, in, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (in.help_open) {
                in.help_open = false;
                in.button_swallowed[e.button.button % 8] = true;
                return WindowKey::help_closed;
            }
            [[fallthrough]];
        case SDL_MOUSEBUTTONUP: {
            // The remainder keeps the button number inside the eight flags.
            if (e.type == SDL_MOUSEBUTTONUP && in.button_swallowed[e.button.button % 8]) {
                in.button_swallowed[e.button.button % 8] = false;
                break;
            }
            // The position goes first, so that the program sees the click where it happened.
            pointer_moved(pc, w, in, e.button.x, e.button.y);
            int b = button_number(e.button.button);
            if (b >= 0) host_mouse_button(pc, b, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        default:
            break;
    }
    return WindowKey::none;
}

void follow_program_pointer(PcState* pc, const HostWindow& w, InputState& in)
{
    uint32_t generation = pc->mouse_set_generation.load(std::memory_order_acquire);
    if (generation == in.seen_set_generation) return;
    // Noted even when the pointer is not moved below, so that a position set while the pointer was
    // elsewhere does not pull it later.
    in.seen_set_generation = generation;
    if (!w.has_picture || SDL_GetMouseFocus() != w.window) return;
    PointerOrigin o = pointer_origin(pc->video_mode.load(), pc->display_start_x.load(), pc->display_start_y.load());
    int x = pc->mouse_x, y = pc->mouse_y;
    int wx = 0, wy = 0;
    picture_to_window(picture_rect_in_window(w), w.shown.width, w.shown.height, x - o.x, y - o.y, &wx, &wy);
    // Stored before the warp, whose motion event is compared with these values.
    in.last_x = x;
    in.last_y = y;
    SDL_WarpMouseInWindow(w.window, wx, wy);
}
