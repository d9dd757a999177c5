/*
 * Turns script text into a list of checked commands, or into one error that names the line.
 * parse_script cuts the text into lines, finds each command in the ops table and hands the
 * remaining words to a LineParser, from which parse_arguments takes them in order. The first fault
 * ends the parse and empties the command list, so a caller gets a whole script or none. typed_key
 * serves both as the check for the text of type and as the source of letter make codes for the key
 * commands.
 */
#include "hosts/shared/script.h"

#include <array>
#include <limits>

namespace {

struct OpInfo {
    const char* name;
    ScriptOp op;
    const char* usage;
};

// The button row stands for two operations: it starts as button_down, and parse_arguments changes
// it to button_up when the line says up. A new row needs the array size raised and a case in
// parse_arguments if it takes arguments.
constexpr std::array<OpInfo, 13> ops = {{
    {"sleep", ScriptOp::sleep, "sleep MS"},
    {"wait-mode", ScriptOp::wait_mode, "wait-mode MODE [TIMEOUT_MS]"},
    {"wait-stable", ScriptOp::wait_stable, "wait-stable MS [TIMEOUT_MS]"},
    {"wait-change", ScriptOp::wait_change, "wait-change [TIMEOUT_MS]"},
    {"key", ScriptOp::key, "key CODE"},
    {"key-down", ScriptOp::key_down, "key-down CODE"},
    {"key-up", ScriptOp::key_up, "key-up CODE"},
    {"type", ScriptOp::type, "type TEXT"},
    {"mouse", ScriptOp::mouse, "mouse X Y"},
    {"button", ScriptOp::button_down, "button left|right|middle down|up"},
    {"click", ScriptOp::click, "click left|right|middle"},
    {"snap", ScriptOp::snap, "snap FILE"},
    {"quit", ScriptOp::quit, "quit"},
}};

// The keys a script may name instead of giving their set-1 make code; the
// letters a to z name their keys too (US key positions, as `type` has them).
struct KeyName {
    const char* name;
    uint8_t code;
};

constexpr KeyName key_names[] = {
    {"escape", 0x01}, {"backspace", 0x0E}, {"tab", 0x0F},     {"enter", 0x1C},  {"left-shift", 0x2A}, {"space", 0x39},
    {"home", 0x47},   {"up", 0x48},        {"page-up", 0x49}, {"left", 0x4B},   {"right", 0x4D},      {"end", 0x4F},
    {"down", 0x50},   {"page-down", 0x51}, {"insert", 0x52},  {"delete", 0x53},
};

// Carriage return counts as a blank, so lines ending in CR LF parse like those ending in LF. The
// newline is absent because parse_script has already split on it.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of `rest`; `rest` keeps what follows it.
std::string_view next_word(std::string_view& rest)
{
    // Trimming before and after the word leaves rest either empty or starting with a word, which
    // lets the callers test rest.empty() for the end of the arguments.
    rest = trim(rest);
    std::size_t end = 0;
    while (end < rest.size() && !is_blank(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest = trim(rest.substr(end));
    return word;
}

enum class NumberParse { ok, bad, too_large };

// A decimal or 0x-hex number of at most `max`.
NumberParse parse_number(std::string_view word, uint32_t max, uint32_t& value)
{
    int base = 10;
    // A bare 0x is too short for the prefix, so it is read as decimal and refused at the x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    if (word.empty()) return NumberParse::bad;
    uint64_t v = 0;
    bool too_large = false;
    for (char c : word) {
        int digit;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return NumberParse::bad;
        }
        // Once the value passes max it stops growing, so a long run of digits cannot overflow 64
        // bits. The loop still reads on, because a wrong character later in the word makes it a
        // bad number rather than one too large.
        if (!too_large) v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        if (v > max) too_large = true;
    }
    if (too_large) return NumberParse::too_large;
    value = static_cast<uint32_t>(v);
    return NumberParse::ok;
}

// Holds what is left of one line and the first error found in it. The methods take words from the
// front of rest and return false once error is set, so calls can be chained with && and stop at
// the first fault. rest is a view into the script text, which must outlive the parser.
struct LineParser {
    int line;
    const OpInfo& info;
    std::string_view rest;
    std::string error;

    std::string prefix() const { return "script line " + std::to_string(line) + ": "; }

    bool fail(const std::string& what)
    {
        error = prefix() + what;
        return false;
    }

    bool missing() { return fail(std::string("missing argument to '") + info.name + "' (" + info.usage + ")"); }

    // Called last for commands with a fixed argument list, so that a surplus word is refused
    // instead of ignored.
    bool at_end()
    {
        if (rest.empty()) return true;
        return fail(std::string("too many arguments to '") + info.name + "' (" + info.usage + ")");
    }

    bool number(uint32_t min, uint32_t max, uint32_t& value)
    {
        std::string_view word = next_word(rest);
        if (word.empty()) return missing();
        NumberParse parsed = parse_number(word, max, value);
        if (parsed == NumberParse::bad) return fail("bad number '" + std::string(word) + "'");
        // parse_number leaves value unset unless it returns ok, so the too_large test has to come
        // before the comparison with min.
        if (parsed == NumberParse::too_large || value < min)
            return fail("number '" + std::string(word) + "' out of range for '" + info.name + "' ("
                        + std::to_string(min) + " to " + std::to_string(max) + ")");
        return true;
    }

    // A key by its name or its make code (1 to 127).
    bool key(uint32_t& value)
    {
        // The word is read from a copy, because number() must find it still in rest when it turns
        // out to be a make code.
        std::string_view after = rest;
        const std::string_view word = next_word(after);
        // A digit at the front means a make code, and a missing word goes the same way so that
        // number() reports it.
        if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return number(1, 0x7F, value);
        rest = after;
        for (const KeyName& named : key_names) {
            if (word == named.name) {
                value = named.code;
                return true;
            }
        }
        TypedKey letter;
        // Capitals are refused here: typed_key would accept them, but their shift flag has no
        // place in the command. The letter a gives 0x1E.
        if (word.size() == 1 && word[0] >= 'a' && word[0] <= 'z' && typed_key(word[0], letter)) {
            value = letter.scancode;
            return true;
        }
        return fail("unknown key '" + std::string(word) + "' (a name such as enter, space or page-down, a letter a to z, "
                    "or a make code 1 to 127)");
    }

    bool optional_number(uint32_t fallback, uint32_t& value)
    {
        // An absent argument takes the fallback, while an explicit 0 is kept as 0.
        if (rest.empty()) {
            value = fallback;
            return true;
        }
        return number(0, std::numeric_limits<uint32_t>::max(), value);
    }

    bool button(uint32_t& value)
    {
        std::string_view word = next_word(rest);
        if (word.empty()) return missing();
        if (word == "left") {
            value = 0;
        } else if (word == "right") {
            value = 1;
        } else if (word == "middle") {
            value = 2;
        } else {
            return fail("unknown button '" + std::string(word) + "' (left, right or middle)");
        }
        return true;
    }
};

constexpr uint32_t max_u32 = std::numeric_limits<uint32_t>::max();

// Fills `cmd` from the arguments of one line; false with parser.error set.
bool parse_arguments(LineParser& p, ScriptCommand& cmd)
{
    // The && chains run from left to right, so their order is the order of the arguments on the
    // line. For mouse 10 20, a becomes 10 and b becomes 20.
    switch (cmd.op) {
        case ScriptOp::sleep:
            return p.number(0, max_u32, cmd.a) && p.at_end();
        case ScriptOp::wait_mode:
            return p.number(0, 0xFFFF, cmd.a) && p.optional_number(SCRIPT_DEFAULT_TIMEOUT_MS, cmd.b) && p.at_end();
        case ScriptOp::wait_stable:
            return p.number(0, max_u32, cmd.a) && p.optional_number(SCRIPT_DEFAULT_TIMEOUT_MS, cmd.b) && p.at_end();
        case ScriptOp::wait_change:
            return p.optional_number(SCRIPT_DEFAULT_TIMEOUT_MS, cmd.b) && p.at_end();
        case ScriptOp::key:
        case ScriptOp::key_down:
        case ScriptOp::key_up:
            // Make codes only: the break code is the release of the same key.
            return p.key(cmd.a) && p.at_end();
        case ScriptOp::mouse:
            return p.number(0, 0x7FFF, cmd.a) && p.number(0, 0x7FFF, cmd.b) && p.at_end();
        case ScriptOp::button_down: {
            if (!p.button(cmd.a)) return false;
            std::string_view word = next_word(p.rest);
            if (word.empty()) return p.missing();
            if (word == "up") {
                // The operation itself carries the direction; a holds the button number for both.
                cmd.op = ScriptOp::button_up;
            } else if (word != "down") {
                return p.fail("'button' wants down or up, not '" + std::string(word) + "'");
            }
            return p.at_end();
        }
        case ScriptOp::click:
            return p.button(cmd.a) && p.at_end();
        case ScriptOp::type: {
            // The rest of the line is the text, inner blanks included.
            if (p.rest.empty()) return p.missing();
            // Every character is checked now, so that text which cannot be typed refuses the
            // script before it runs. Blanks at either end were trimmed earlier, and an inner tab
            // is refused.
            for (char c : p.rest) {
                TypedKey key;
                if (!typed_key(c, key))
                    return p.fail("'type' cannot type '" + std::string(1, c) + "' (letters, digits and spaces only)");
            }
            cmd.text = std::string(p.rest);
            return true;
        }
        case ScriptOp::snap:
            // The rest of the line is the file name, so it may hold blanks.
            if (p.rest.empty()) return p.missing();
            cmd.text = std::string(p.rest);
            return true;
        // The ops table does not yield button_up, so its case only completes the switch. quit
        // takes no arguments and goes straight to the at_end check.
        case ScriptOp::button_up:
        case ScriptOp::quit:
            break;
    }
    return p.at_end();
}

}  // namespace

Script parse_script(std::string_view text)
{
    Script script;
    int line = 0;
    std::size_t pos = 0;
    // With <=, a text that ends in a newline gets one more, empty line, which is skipped. Without
    // a final newline, end becomes text.size() and pos moves one past it, which ends the loop.
    while (pos <= text.size()) {
        ++line;
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        pos = end + 1;

        // The comment is cut off before any command is looked at, so a # cannot be part of the
        // text of type or of a file name for snap. Without a #, find gives npos and substr keeps
        // the whole line.
        std::string_view rest = trim(raw.substr(0, raw.find('#')));
        if (rest.empty()) continue;
        std::string_view name = next_word(rest);
        const OpInfo* info = nullptr;
        for (const OpInfo& candidate : ops) {
            if (name == candidate.name) info = &candidate;
        }
        if (info == nullptr) {
            script.error = "script line " + std::to_string(line) + ": unknown command '" + std::string(name) + "'";
            // Commands from earlier lines are dropped too, which keeps the rule that a refused
            // script has none.
            script.commands.clear();
            return script;
        }
        ScriptCommand cmd;
        cmd.op = info->op;
        cmd.line = line;
        LineParser parser{line, *info, rest, {}};
        if (!parse_arguments(parser, cmd)) {
            script.error = parser.error;
            script.commands.clear();
            return script;
        }
        script.commands.push_back(std::move(cmd));
    }
    return script;
}

const char* script_op_name(ScriptOp op)
{
    switch (op) {
        // button_up has no row in ops, so the search below would end in "?" for it.
        case ScriptOp::button_down:
        case ScriptOp::button_up:
            return "button";
        default:
            break;
    }
    for (const OpInfo& info : ops) {
        if (info.op == op) return info.name;
    }
    return "?";
}

bool typed_key(char c, TypedKey& key)
{
    // Set-1 make codes of the letter rows, in key order.
    static constexpr char top[] = "qwertyuiop";    // 10h-19h
    static constexpr char middle[] = "asdfghjkl";  // 1Eh-26h
    static constexpr char bottom[] = "zxcvbnm";    // 2Ch-32h
    // shift and character are set before the character is known to be typeable, but scancode only
    // on success; callers must not use the key after false.
    key.shift = false;
    key.character = static_cast<uint8_t>(c);
    if (c == ' ') {
        key.scancode = 0x39;
        return true;
    }
    if (c >= '1' && c <= '9') {
        // The digit keys run from 1 to 9 and then 0, so 5 gives 0x02 + 4 = 0x06, and 0 needs its
        // own case after the 9.
        key.scancode = static_cast<uint8_t>(0x02 + (c - '1'));
        return true;
    }
    if (c == '0') {
        key.scancode = 0x0B;
        return true;
    }
    char lower = c;
    if (c >= 'A' && c <= 'Z') {
        // Only the lookup uses the lower-case letter. For A, character stays 0x41, shift is set
        // and the make code is that of a.
        lower = static_cast<char>(c - 'A' + 'a');
        key.shift = true;
    }
    struct Row {
        const char* keys;
        uint8_t first;
    };
    for (Row row : {Row{top, 0x10}, Row{middle, 0x1E}, Row{bottom, 0x2C}}) {
        for (int i = 0; row.keys[i] != '\0'; ++i) {
            if (row.keys[i] == lower) {
                // Codes rise by one along a row: d is at index 2 of the middle row, so 0x1E + 2 =
                // 0x20.
                key.scancode = static_cast<uint8_t>(row.first + i);
                return true;
            }
        }
    }
    return false;
}
