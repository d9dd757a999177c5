// The page as the host of the PC: the canvas is the monitor, the page's keys
// and pointer are the PC's keyboard and mouse. Nothing here runs beside the
// programs: the page's event handlers run while a program naps (nap.cpp),
// and they reach the PC as the desktop's window does, through host.h. A
// picture is drawn at the browser's next frame after a program published a
// new one; a page whose picture stands still asks for no frames at all. The
// page scales the picture to 4:3 (page/index.html).
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string>
#include <vector>

#include "hosts/shared/layout.h"
#include "hosts/shared/screen_lines.h"
#include "hosts/shared/text_input.h"
#include "hosts/shared/visible_picture.h"
#include "hosts/web/keymap.h"
#include "hosts/web/web.h"
#include "pc/host.h"
#include "pc/hosts.h"
#include "text/utf8.h"

namespace {

constexpr const char* CANVAS = "#screen";
constexpr int TEXT_MODE = 3;

PcState* g_pc = nullptr;
bool g_ended = false;
bool g_frame_asked = false;
uint32_t g_shown_generation = 0;
bool g_shown_any = false;
VisiblePicture g_frame;
std::vector<uint8_t> g_rgba;
// What the PC has been told is down, so that it can be let go when the page
// loses the keyboard and the pointer.
bool g_key_down[128] = {};
int g_buttons_down = 0;  // the page's bits: 1 left, 2 right, 4 middle
std::string g_text;

// clang-format off
EM_JS(void, vemi_show_frame, (const uint8_t* rgba, int width, int height), {
    Module.vemiShowPicture(new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height));
});

EM_JS(void, vemi_run_over, (int status), {
    if (Module.vemiRunOver) Module.vemiRunOver(status);
});
// clang-format on

EM_BOOL on_frame(double, void*)
{
    g_frame_asked = false;
    if (g_ended) return EM_FALSE;
    const uint32_t generation = g_pc->video_generation.load();
    if (g_shown_any && generation == g_shown_generation) return EM_FALSE;
    std::string error;
    if (!render_visible_picture(*g_pc, g_frame, error)) return EM_FALSE;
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
    return EM_FALSE;
}

// The character a key types, in code page 437; 0 for keys that type none
// (the BIOS then stores the scan code with character 0, or its own character
// for Enter, Escape and the like).
uint8_t typed_character(const EmscriptenKeyboardEvent& e)
{
    const std::size_t length = std::strlen(e.key);
    char32_t code_point = 0;
    if (length == 0 || decode_utf8(e.key, 0, code_point) != length) return 0;  // "Enter", "ArrowUp", ...
    return utf8_to_cp437(e.key);
}

// Ctrl+P (Cmd+P) is the browser's print of the page: it never reaches the
// PC, where P would start the reader's print.
bool browsers_print_key(const EmscriptenKeyboardEvent& e)
{
    return (e.ctrlKey || e.metaKey) && std::strcmp(e.code, "KeyP") == 0;
}

void press(uint8_t make, bool down, uint8_t character)
{
    if (make == 0 || make >= 128) return;
    if (!down && !g_key_down[make]) return;
    g_key_down[make] = down;
    host_key(g_pc, make, down, character);  // a repeat sends the make again, as the keyboard did
}

// A key held with Ctrl, Alt or Meta is the browser's (find, zoom, back, a
// new tab...), and so is every key the programs do not read: only these are
// taken from it. The PC still sees a key without those modifiers that it
// does not read, as the keyboard sent every key.
EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* e, void*)
{
    if (g_ended || browsers_print_key(*e)) return EM_FALSE;
    const uint8_t make = dom_code_make_code(e->code);
    if (make == 0) return EM_FALSE;  // the page's own (F11, F12) or no PC key
    if (type == EMSCRIPTEN_EVENT_KEYUP) {
        press(make, false, 0);
        return EM_FALSE;
    }
    if (e->ctrlKey || e->altKey || e->metaKey) return EM_FALSE;
    press(make, true, typed_character(*e));
    return dom_code_read_by_programs(e->code) ? EM_TRUE : EM_FALSE;
}

// The page lost the keyboard (another tab, another window): what was held
// is let go, as no key-up will come.
void let_go_of_everything()
{
    for (int make = 1; make < 128; ++make)
        if (g_key_down[make]) press(static_cast<uint8_t>(make), false, 0);
    for (int bit = 0; bit < 3; ++bit)
        if (g_buttons_down & (1 << bit)) host_mouse_button(g_pc, bit, false);
    g_buttons_down = 0;
}

EM_BOOL on_blur(int, const EmscriptenFocusEvent*, void*)
{
    if (!g_ended) let_go_of_everything();
    return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* e, void*)
{
    if (!g_ended && e->hidden) let_go_of_everything();
    return EM_FALSE;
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

// The screen's text as UTF-8 lines; nothing before the first picture.
const char* screen_text()
{
    g_text.clear();
    if (g_pc == nullptr) return g_text.c_str();
    if (g_pc->video_mode.load() != TEXT_MODE && !g_shown_any) return g_text.c_str();
    g_text = screen_text_utf8(*g_pc, g_frame.height);
    return g_text.c_str();
}

}  // namespace

// The page's pointer over the canvas, in CSS pixels from its top left corner,
// with the buttons it holds (the page's bits: 1 left, 2 right, 4 middle).
// The page captures the pointer at a press, so the release comes wherever it
// is let go; a touch is the left button.
extern "C" EMSCRIPTEN_KEEPALIVE void vemi_page_pointer(double css_x, double css_y, int buttons)
{
    if (g_ended || g_pc == nullptr) return;
    pointer_at(css_x, css_y);
    // The page's bits are the driver's buttons: 0 left, 1 right, 2 middle.
    for (int bit = 0; bit < 3; ++bit) {
        const bool down = (buttons & (1 << bit)) != 0;
        if (down != ((g_buttons_down & (1 << bit)) != 0)) host_mouse_button(g_pc, bit, down);
    }
    g_buttons_down = buttons & 7;
}

// A key of the page's on-screen buttons, by its KeyboardEvent.code, with the
// character it types: pressed and let go as the keyboard would.
extern "C" EMSCRIPTEN_KEEPALIVE void vemi_page_key(const char* code, int character, int down)
{
    if (g_ended || g_pc == nullptr) return;
    press(dom_code_make_code(code), down != 0, static_cast<uint8_t>(character));
}

// The text that the screen shows as text (see screen_text).
extern "C" EMSCRIPTEN_KEEPALIVE const char* vemi_page_screen_text()
{
    return screen_text();
}

extern "C" EMSCRIPTEN_KEEPALIVE int vemi_page_video_mode()
{
    return g_pc != nullptr ? static_cast<int>(g_pc->video_mode.load()) : -1;
}

void start_web_host(PcState* pc)
{
    g_pc = pc;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_key);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_blur);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);
    web_picture_published();
}

void web_picture_published()
{
    if (g_pc == nullptr || g_ended || g_frame_asked) return;
    if (g_shown_any && g_pc->video_generation.load() == g_shown_generation) return;
    g_frame_asked = true;
    emscripten_request_animation_frame(on_frame, nullptr);
}

void end_web_host(int status)
{
    if (g_ended) return;
    on_frame(0, nullptr);  // the last picture
    g_ended = true;
    vemi_run_over(status);
}
