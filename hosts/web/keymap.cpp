/*
 * Answers two separate questions about a browser key code by comparing strings: which make code it
 * has, and whether the programs read it. The two answers are independent: Tab has make code 0x0F,
 * yet it is not among the keys the programs read. Nothing is kept between calls, and both
 * functions need a non-null, terminated string.
 */
#include "hosts/web/keymap.h"

#include <cstring>

namespace {

// Several codes may share one make value, as Home and Numpad7 do with 0x47, so the table cannot be
// turned round to find a code from its make value.
struct KeyRow {
    const char* code;  // KeyboardEvent.code: where the key sits, whatever the layout
    uint8_t make;
};

// Set 1 make codes of the PC keyboard; the grey keys as the keys they copy.
constexpr KeyRow KEYS[] = {
    {"Escape", 0x01},
    {"Digit1", 0x02},
    {"Digit2", 0x03},
    {"Digit3", 0x04},
    {"Digit4", 0x05},
    {"Digit5", 0x06},
    {"Digit6", 0x07},
    {"Digit7", 0x08},
    {"Digit8", 0x09},
    {"Digit9", 0x0A},
    {"Digit0", 0x0B},
    {"Minus", 0x0C},
    {"Equal", 0x0D},
    {"Backspace", 0x0E},
    {"Tab", 0x0F},
    {"KeyQ", 0x10},
    {"KeyW", 0x11},
    {"KeyE", 0x12},
    {"KeyR", 0x13},
    {"KeyT", 0x14},
    {"KeyY", 0x15},
    {"KeyU", 0x16},
    {"KeyI", 0x17},
    {"KeyO", 0x18},
    {"KeyP", 0x19},
    {"BracketLeft", 0x1A},
    {"BracketRight", 0x1B},
    {"Enter", 0x1C},
    {"ControlLeft", 0x1D},
    {"KeyA", 0x1E},
    {"KeyS", 0x1F},
    {"KeyD", 0x20},
    {"KeyF", 0x21},
    {"KeyG", 0x22},
    {"KeyH", 0x23},
    {"KeyJ", 0x24},
    {"KeyK", 0x25},
    {"KeyL", 0x26},
    {"Semicolon", 0x27},
    {"Quote", 0x28},
    {"Backquote", 0x29},
    {"ShiftLeft", 0x2A},
    {"Backslash", 0x2B},
    {"KeyZ", 0x2C},
    {"KeyX", 0x2D},
    {"KeyC", 0x2E},
    {"KeyV", 0x2F},
    {"KeyB", 0x30},
    {"KeyN", 0x31},
    {"KeyM", 0x32},
    {"Comma", 0x33},
    {"Period", 0x34},
    {"Slash", 0x35},
    {"ShiftRight", 0x36},
    {"NumpadMultiply", 0x37},
    {"AltLeft", 0x38},
    {"Space", 0x39},
    {"CapsLock", 0x3A},
    {"F1", 0x3B},
    {"F2", 0x3C},
    {"F3", 0x3D},
    {"F4", 0x3E},
    {"F5", 0x3F},
    {"F6", 0x40},
    {"F7", 0x41},
    {"F8", 0x42},
    {"F9", 0x43},
    {"F10", 0x44},
    {"NumLock", 0x45},
    {"ScrollLock", 0x46},
    {"Numpad7", 0x47},
    {"Numpad8", 0x48},
    {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A},
    {"Numpad4", 0x4B},
    {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},
    {"NumpadAdd", 0x4E},
    {"Numpad1", 0x4F},
    {"Numpad2", 0x50},
    {"Numpad3", 0x51},
    {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},
    {"IntlBackslash", 0x56},
    {"Home", 0x47},
    {"ArrowUp", 0x48},
    {"PageUp", 0x49},
    {"ArrowLeft", 0x4B},
    {"ArrowRight", 0x4D},
    {"End", 0x4F},
    {"ArrowDown", 0x50},
    {"PageDown", 0x51},
    {"Insert", 0x52},
    {"Delete", 0x53},
    {"NumpadEnter", 0x1C},
    {"ControlRight", 0x1D},
    {"AltRight", 0x38},
    {"NumpadDivide", 0x35},
};

}  // namespace

// Searches the table in order for an exact match, case included. No row holds 0, so 0 is free to
// mean that the key is unknown.
uint8_t dom_code_make_code(const char* code)
{
    for (const KeyRow& row : KEYS)
        if (std::strcmp(row.code, code) == 0) return row.make;
    return 0;
}

bool dom_code_read_by_programs(const char* code)
{
    // NumpadEnter has to be named here, since the Numpad pattern below takes only a single digit
    // after the prefix.
    static constexpr const char* NAMED[] = {"Space",     "Enter",     "NumpadEnter", "Escape", "ArrowUp",
                                            "ArrowDown", "ArrowLeft", "ArrowRight",  "PageUp", "PageDown"};
    for (const char* name : NAMED)
        if (std::strcmp(name, code) == 0) return true;
    const std::size_t length = std::strlen(code);
    // Matches a prefix followed by exactly one character in the given range. Digit5 has length 6,
    // the prefix 5, and code[5] is '5'. The length test keeps out longer codes such as NumpadAdd,
    // and it comes first so that code[n] is read only when it is the last character.
    const auto ends_in = [&](const char* prefix, char low, char high) {
        const std::size_t n = std::strlen(prefix);
        return length == n + 1 && std::strncmp(code, prefix, n) == 0 && code[n] >= low && code[n] <= high;
    };
    return ends_in("Key", 'A', 'Z') || ends_in("Digit", '0', '9') || ends_in("Numpad", '0', '9');
}
