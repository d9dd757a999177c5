// The page as the host of the PC: the canvas is the monitor, the page's keys
// and mouse are the PC's keyboard and mouse. Nothing here runs beside the
// programs: the page's event handlers and its frames run while a program
// naps (nap.cpp), and they reach the PC as the desktop's window does, through
// host.h. The canvas holds the visible picture pixel for pixel (640 x 480,
// 320 x 200, the text screen's 640 x 400, ...); the page scales it to 4:3
// with sharp pixels (page/index.html).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/shared/layout.h"
#include "hosts/shared/text_input.h"
#include "hosts/shared/visible_picture.h"
#include "hosts/web/keymap.h"
#include "hosts/web/web.h"
#include "pc/host.h"
#include "pc/hosts.h"

namespace {

constexpr const char* CANVAS = "#screen";

PcState* g_pc = nullptr;
bool g_ended = false;
uint32_t g_shown_generation = 0;
bool g_shown_any = false;
VisiblePicture g_frame;
std::vector<uint8_t> g_rgba;

// clang-format off
EM_JS(void, vemi_show_frame, (const uint8_t* rgba, int width, int height), {
    var canvas = Module.canvas;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        if (Module.vemiLayout) Module.vemiLayout();
    }
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    canvas.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(pixels), width, height), 0, 0);
    if (Module.vemiFrameShown) Module.vemiFrameShown();
});

EM_JS(void, vemi_run_over, (int status), {
    if (Module.vemiRunOver) Module.vemiRunOver(status);
});
// clang-format on

// Only when the PC's picture changed: an idle page draws nothing.
EM_BOOL on_frame(double, void*)
{
    if (g_ended) return EM_FALSE;
    web_print_pause_check();
    const uint32_t generation = g_pc->video_generation.load();
    if (g_shown_any && generation == g_shown_generation) return EM_TRUE;
    std::string error;
    if (!render_visible_picture(*g_pc, g_frame, error)) return EM_TRUE;
    g_shown_generation = generation;
    g_shown_any = true;
    const std::size_t count = static_cast<std::size_t>(g_frame.width) * static_cast<std::size_t>(g_frame.height);
    g_rgba.resize(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* colour = g_frame.palette[g_frame.pixels[i]];
        g_rgba[i * 4] = colour[0];
        g_rgba[i * 4 + 1] = colour[1];
        g_rgba[i * 4 + 2] = colour[2];
        g_rgba[i * 4 + 3] = 255;
    }
    vemi_show_frame(g_rgba.data(), g_frame.width, g_frame.height);
    return EM_TRUE;
}

// The character a key types, in code page 437; 0 for keys that type none
// (the BIOS then stores the scan code with character 0, or its own character
// for Enter, Escape and the like).
uint8_t typed_character(const EmscriptenKeyboardEvent& e)
{
    const std::size_t length = std::strlen(e.key);
    const auto first = static_cast<unsigned char>(e.key[0]);
    const std::size_t sequence = first < 0x80 ? 1 : first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || sequence != length) return 0;  // "Enter", "ArrowUp", ...
    if (e.ctrlKey && first < 0x80 && ((first | 0x20) >= 'a' && (first | 0x20) <= 'z')) return first & 0x1F;
    return utf8_to_cp437(e.key);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*)
{
    if (g_ended) return EM_FALSE;
    const uint8_t make = dom_code_make_code(e->code);
    if (make == 0) return EM_FALSE;  // the page's own (F11, F12) or no PC key
    if (type == EMSCRIPTEN_EVENT_KEYDOWN)
        host_key(g_pc, make, true, typed_character(*e));  // a repeat sends the make again, as the keyboard did
    else
        host_key(g_pc, make, false, 0);
    return EM_TRUE;
}

void pointer_at(double css_x, double css_y)
{
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(CANVAS, &css_w, &css_h);
    if (!g_shown_any || css_w <= 0 || css_h <= 0) return;
    int px = static_cast<int>(css_x * g_frame.width / css_w);
    int py = static_cast<int>(css_y * g_frame.height / css_h);
    px = px < 0 ? 0 : px >= g_frame.width ? g_frame.width - 1 : px;
    py = py < 0 ? 0 : py >= g_frame.height ? g_frame.height - 1 : py;
    const PointerOrigin o =
        pointer_origin(g_pc->video_mode.load(), g_pc->display_start_x.load(), g_pc->display_start_y.load());
    host_mouse_move(g_pc, o.x + px, o.y + py);
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void*)
{
    if (g_ended) return EM_FALSE;
    pointer_at(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
        // The page's buttons: 0 left, 1 middle, 2 right; the driver's: 0 left, 1 right, 2 middle.
        const int button = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
        if (button >= 0) host_mouse_button(g_pc, button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
    }
    return EM_TRUE;
}

}  // namespace

void start_web_host(PcState* pc)
{
    g_pc = pc;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_mousemove_callback(CANVAS, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mousedown_callback(CANVAS, nullptr, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(CANVAS, nullptr, EM_TRUE, on_mouse);
    emscripten_request_animation_frame_loop(on_frame, nullptr);
}

void end_web_host(int status)
{
    if (g_ended) return;
    on_frame(0, nullptr);  // the last picture
    g_ended = true;
    vemi_run_over(status);
}
