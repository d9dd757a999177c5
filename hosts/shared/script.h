// The input script of a host: one command a line, `#` starts a comment,
// numbers decimal or 0x-hex. Parsing is a pure function of the text, so that
// a script with a fault is refused, naming the line, before anything of it
// has run.
//
//   sleep MS                       wait-mode MODE [TIMEOUT_MS]
//   wait-stable MS [TIMEOUT_MS]    key CODE, key-down CODE, key-up CODE
//   wait-change [TIMEOUT_MS]
//   type TEXT                      mouse X Y
//   button left|right|middle down|up, click left|right|middle
//   snap FILE                      quit
//
// CODE is a set-1 make code (1 to 127) or a key's name: escape, backspace,
// tab, enter, left-shift, space, home, up, page-up, left, right, end, down,
// page-down, insert, delete, or a letter a to z.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t SCRIPT_DEFAULT_TIMEOUT_MS = 10000;

enum class ScriptOp : uint8_t {
    sleep,
    wait_mode,
    wait_stable,
    wait_change,
    key,
    key_down,
    key_up,
    type,
    mouse,
    button_down,
    button_up,
    click,
    snap,
    quit,
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::quit;
    int line = 0;      // line of the script, from 1
    uint32_t a = 0;    // MS, MODE, CODE, X, or the button (0 left, 1 right, 2 middle)
    uint32_t b = 0;    // TIMEOUT_MS or Y
    std::string text;  // TEXT of type, FILE of snap
};

// Either the commands, or (error not empty) why the script is refused, as
// "script line 3: unknown command 'foo'"; then `commands` is empty.
struct Script {
    std::vector<ScriptCommand> commands;
    std::string error;
};

Script parse_script(std::string_view text);

// The command's name as a script spells it ("wait-mode").
const char* script_op_name(ScriptOp op);

// What `type` sends for one character: the set-1 make code of its key
// (US key positions), the character for the BIOS buffer, and whether left
// Shift is held around it (upper-case letters).
struct TypedKey {
    uint8_t scancode;
    uint8_t character;
    bool shift;
};

// False for a character that `type` cannot type (anything but letters,
// digits and the space).
bool typed_key(char c, TypedKey& key);
