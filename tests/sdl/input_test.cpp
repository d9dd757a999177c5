// The window's events as the PC's mouse and keyboard see them, without a
// window: a test PC, a picture placed as the window places it, and the events
// SDL would send.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "hosts/sdl/input.h"
#include "hosts/shared/layout.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

void set_mode(uint16_t mode)
{
    Regs r;
    if (mode >= 0x100) {
        r.ax = 0x4F02;
        r.bx = mode;
    } else {
        r.ax = mode;
    }
    pc_int10(r);
}

void mouse_function(uint16_t function, uint16_t cx, uint16_t dx)
{
    Regs r;
    r.ax = function;
    r.cx = cx;
    r.dx = dx;
    pc_int33(r);
}

// A 1280 x 960 window showing a picture of the mode's size, as the host's
// window does after its first frame.
HostWindow window_showing(int width, int height)
{
    HostWindow w;
    w.has_picture = true;
    w.shown.width = width;
    w.shown.height = height;
    w.rect = place_picture(1280, 960, width, height, ScalingMode::sharp);
    return w;
}

SDL_Event motion_at(int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event key_event(uint32_t type, SDL_Scancode key)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.scancode = key;
    return e;
}

SDL_Event text_event(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

// Every keystroke in the BIOS buffer, taken.
std::vector<uint16_t> keystrokes()
{
    std::vector<uint16_t> taken;
    for (;;) {
        Regs peek;
        peek.ax = 0x0100;
        pc_int16(peek);
        if (peek.zf) return taken;
        Regs take;
        take.ax = 0x0000;
        pc_int16(take);
        taken.push_back(take.ax);
    }
}

// In every mode the driver's position is the picture pixel under the
// pointer; only the VESA modes add the display start. No doubling of x in
// mode 13h, no 8-pixel cells in the text mode.
TEST(Input, ThePointerIsThePicturePixelUnderItInEveryMode)
{
    struct Case {
        uint16_t mode;
        int width, height;
        int origin_y;  // driver line of the picture's top
    };
    const Case cases[] = {
        {0x03, 640, 400, 0},
        {0x10, 640, 350, 0},
        {0x13, 320, 200, 0},
        {0x101, 640, 480, 191},
    };
    const int pixels[][2] = {{0, 0}, {13, 37}, {101, 7}, {317, 197}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PcState* pc = pc_create_for_test();
        set_mode(c.mode);
        if (c.origin_y != 0) {
            Regs start;
            start.ax = 0x4F07;
            start.bx = 0;
            start.cx = 0;
            start.dx = static_cast<uint16_t>(c.origin_y);
            pc_int10(start);
        }
        mouse_function(0, 0, 0);
        mouse_function(7, 0, 639);
        mouse_function(8, 0, 1023);
        const HostWindow w = window_showing(c.width, c.height);
        InputState in;
        for (const auto& p : pixels) {
            int wx = 0, wy = 0;
            picture_to_window(w.rect, c.width, c.height, p[0], p[1], &wx, &wy);
            handle_input_event(pc, w, in, motion_at(wx, wy));
            EXPECT_EQ(pc->mouse_x, p[0]) << "pixel " << p[0] << "," << p[1];
            EXPECT_EQ(pc->mouse_y, c.origin_y + p[1]) << "pixel " << p[0] << "," << p[1];
        }
    }
}

// A keystroke is a key press with the text it brought: text that came
// without a key (an input method's commit) stores nothing; a key without
// text stores character 0, or what the BIOS gave Enter, Escape, Tab and
// Backspace.
TEST(Input, TextThatNoKeyPressBroughtIsDropped)
{
    struct Step {
        bool is_text;
        uint32_t type;
        SDL_Scancode key;
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<uint16_t> stored;
    };
    const Step text_ae = {true, 0, SDL_SCANCODE_UNKNOWN, "\xC3\xA4"};
    const Case cases[] = {
        {"text alone", {text_ae}, {}},
        {"a key and its text",
         {{false, SDL_KEYDOWN, SDL_SCANCODE_A, nullptr},
          {true, 0, SDL_SCANCODE_UNKNOWN, "a"},
          {false, SDL_KEYUP, SDL_SCANCODE_A, nullptr}},
         {0x1E61}},
        {"a key without text, then text after its release",
         {{false, SDL_KEYDOWN, SDL_SCANCODE_LEFT, nullptr}, {false, SDL_KEYUP, SDL_SCANCODE_LEFT, nullptr}, text_ae},
         {0x4B00}},
        {"Escape",
         {{false, SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, nullptr}, {false, SDL_KEYUP, SDL_SCANCODE_ESCAPE, nullptr}},
         {0x011B}},
        {"a key's text, then more text",
         {{false, SDL_KEYDOWN, SDL_SCANCODE_APOSTROPHE, nullptr},
          text_ae,
          text_ae,
          {false, SDL_KEYUP, SDL_SCANCODE_APOSTROPHE, nullptr}},
         {0x2884}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PcState* pc = pc_create_for_test();
        const HostWindow w = window_showing(640, 480);
        InputState in;
        for (const Step& s : c.steps)
            handle_input_event(pc, w, in, s.is_text ? text_event(s.text) : key_event(s.type, s.key));
        flush_pending_key(pc, in);
        EXPECT_EQ(keystrokes(), c.stored);
    }
}

}  // namespace

// The window's own keys, which no program sees; all others go to the PC.
TEST(Input, TheWindowsOwnKeys)
{
    struct Case {
        SDL_Scancode key;
        uint16_t modifiers;
        WindowKey expected;
    };
    const Case cases[] = {
        {SDL_SCANCODE_F1, KMOD_NONE, WindowKey::help},        {SDL_SCANCODE_F5, KMOD_NONE, WindowKey::read_again},
        {SDL_SCANCODE_F6, KMOD_NONE, WindowKey::stop_speech}, {SDL_SCANCODE_F9, KMOD_NONE, WindowKey::scaling},
        {SDL_SCANCODE_F11, KMOD_NONE, WindowKey::fullscreen}, {SDL_SCANCODE_RETURN, KMOD_LALT, WindowKey::fullscreen},
        {SDL_SCANCODE_F12, KMOD_NONE, WindowKey::screenshot}, {SDL_SCANCODE_F10, KMOD_LCTRL, WindowKey::grab},
        {SDL_SCANCODE_F10, KMOD_NONE, WindowKey::none},       {SDL_SCANCODE_F2, KMOD_NONE, WindowKey::none},
        {SDL_SCANCODE_RETURN, KMOD_NONE, WindowKey::none},    {SDL_SCANCODE_P, KMOD_NONE, WindowKey::none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_key(c.key, c.modifiers), c.expected) << SDL_GetScancodeName(c.key) << " " << c.modifiers;
}
