/*
 * Exercises the two entry points of the script reader. parse_script takes a whole script text and
 * gives a Script: on success its error string is empty and its commands carry an op, a source
 * line, the numbers a and b and a text; on a fault the error names the line and the command list
 * stays empty. typed_key turns one character into the key press that types it. The tests look only
 * at these results, run no command and share no state, so they may run in any order.
 */
#include "hosts/shared/script.h"

#include <gtest/gtest.h>

#include "gfx/scan_codes.h"

namespace {

struct BadScript {
    const char* text;
    // Compared as a whole string, so a reworded parser message, usage text in brackets included,
    // needs the same change in the table.
    const char* error;
};

// Every table row becomes a test of its own, so one wrong message does not keep the other rows
// from being checked.
class ScriptRefused : public testing::TestWithParam<BadScript> {};

TEST_P(ScriptRefused, NamesTheLineAndTheFault)
{
    Script script = parse_script(GetParam().text);
    EXPECT_EQ(script.error, GetParam().error);
    EXPECT_TRUE(script.commands.empty()) << "a refused script must run nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ScriptRefused,
    testing::Values(
        BadScript{"sleep 10\n# fine\nfoo 3\n", "script line 3: unknown command 'foo'"},
        BadScript{"Sleep 10", "script line 1: unknown command 'Sleep'"},
        BadScript{"sleep", "script line 1: missing argument to 'sleep' (sleep MS)"},
        BadScript{"sleep ten", "script line 1: bad number 'ten'"},
        BadScript{"sleep 10 20", "script line 1: too many arguments to 'sleep' (sleep MS)"},
        BadScript{"sleep -5", "script line 1: bad number '-5'"},
        BadScript{"sleep 0x", "script line 1: bad number '0x'"},
        BadScript{"sleep 12a", "script line 1: bad number '12a'"},
        BadScript{"sleep 4294967296", "script line 1: number '4294967296' out of range for 'sleep' (0 to 4294967295)"},
        BadScript{"\n\nwait-mode 0x1G", "script line 3: bad number '0x1G'"},
        BadScript{"wait-mode 0x10000", "script line 1: number '0x10000' out of range for 'wait-mode' (0 to 65535)"},
        BadScript{"wait-mode 3 100 7",
                  "script line 1: too many arguments to 'wait-mode' (wait-mode MODE [TIMEOUT_MS])"},
        BadScript{"wait-stable", "script line 1: missing argument to 'wait-stable' (wait-stable MS [TIMEOUT_MS])"},
        BadScript{"key 0", "script line 1: number '0' out of range for 'key' (1 to 127)"},
        BadScript{"key 0x80", "script line 1: number '0x80' out of range for 'key' (1 to 127)"},
        BadScript{"key-down", "script line 1: missing argument to 'key-down' (key-down CODE)"},
        BadScript{"key pagedown",
                  "script line 1: unknown key 'pagedown' (a name such as enter, space or page-down, "
                  "a letter a to z, or a make code 1 to 127)"},
        BadScript{"key-up Escape",
                  "script line 1: unknown key 'Escape' (a name such as enter, space or page-down, "
                  "a letter a to z, or a make code 1 to 127)"},
        BadScript{"key ab",
                  "script line 1: unknown key 'ab' (a name such as enter, space or page-down, "
                  "a letter a to z, or a make code 1 to 127)"},
        BadScript{"key space 2", "script line 1: too many arguments to 'key' (key CODE)"},
        BadScript{"mouse 10", "script line 1: missing argument to 'mouse' (mouse X Y)"},
        BadScript{"button left", "script line 1: missing argument to 'button' (button left|right|middle down|up)"},
        BadScript{"button up left", "script line 1: unknown button 'up' (left, right or middle)"},
        BadScript{"button left sideways", "script line 1: 'button' wants down or up, not 'sideways'"},
        BadScript{"click", "script line 1: missing argument to 'click' (click left|right|middle)"},
        BadScript{"click left twice", "script line 1: too many arguments to 'click' (click left|right|middle)"},
        BadScript{"type", "script line 1: missing argument to 'type' (type TEXT)"},
        BadScript{"type hello, world", "script line 1: 'type' cannot type ',' (letters, digits and spaces only)"},
        BadScript{"type gr\x81n", "script line 1: 'type' cannot type '\x81' (letters, digits and spaces only)"},
        BadScript{"snap   # no file", "script line 1: missing argument to 'snap' (snap FILE)"},
        BadScript{"quit now", "script line 1: too many arguments to 'quit' (quit)"},
        // Only the first fault is reported, and a good line after it changes nothing.
        BadScript{"sleep 1\r\nbogus\r\nbad 2\r\nsleep 1", "script line 2: unknown command 'bogus'"}));

// A key name ends up as a plain number in operand a, just like a numeric code. 'key-up escape'
// yields the same value as 'key escape': the release is told by the op, not by a changed code.
TEST(ScriptParse, KeysByNameAreTheirMakeCodes)
{
    struct Named {
        const char* line;
        uint8_t code;
    };
    // The programs' own names for the keys they act on, and the rest by
    // their set-1 positions.
    const Named cases[] = {
        {"key escape", SCAN_ESCAPE},
        {"key enter", SCAN_ENTER},
        {"key space", SCAN_SPACE},
        {"key up", SCAN_UP},
        {"key down", SCAN_DOWN},
        {"key left", SCAN_LEFT},
        {"key right", SCAN_RIGHT},
        {"key page-up", SCAN_PAGE_UP},
        {"key page-down", SCAN_PAGE_DOWN},
        {"key p", SCAN_P},
        {"key d", SCAN_D},
        {"key f", SCAN_F},
        {"key c", SCAN_C},
        {"key a", 0x1E},
        {"key q", 0x10},
        {"key z", 0x2C},
        {"key backspace", 0x0E},
        {"key tab", 0x0F},
        {"key left-shift", 0x2A},
        {"key home", 0x47},
        {"key end", 0x4F},
        {"key insert", 0x52},
        {"key delete", 0x53},
        {"key-down page-down", SCAN_PAGE_DOWN},
        {"key-up escape  # done", SCAN_ESCAPE},
    };
    for (const Named& c : cases) {
        Script script = parse_script(c.line);
        ASSERT_EQ(script.error, "") << c.line;
        // Must be fatal, since reading commands[0] from an empty list would be out of bounds.
        ASSERT_EQ(script.commands.size(), 1u) << c.line;
        EXPECT_EQ(script.commands[0].a, c.code) << c.line;
    }
}

// A script without commands is valid, not a fault; blanks or a tab before the comment sign make no
// difference.
TEST(ScriptParse, EmptyAndCommentOnlyScriptsHaveNoCommands)
{
    for (const char* text : {"", "\n", "# nothing\n   \n\t# more\n", "#"}) {
        Script script = parse_script(text);
        EXPECT_EQ(script.error, "") << text;
        EXPECT_TRUE(script.commands.empty()) << text;
    }
}

// Both notations end in the same value: 0x1c is 1 * 16 + 12 = 28, the same key as the decimal line
// after it. The prefix may be written 0x or 0X. The sleep of 0xFFFFFFFF is the largest accepted
// argument and fits operand a only while that is 32 bits wide and unsigned.
TEST(ScriptParse, NumbersAreDecimalOrHex)
{
    Script script = parse_script(
        "wait-mode 0x101 250\n"
        "wait-mode 0X13\n"
        "key 0x1c\n"
        "key 28\n"
        "mouse 0x7FFF 0\n"
        "sleep 0xFFFFFFFF\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.commands.size(), 6u);
    EXPECT_EQ(script.commands[0].a, 0x101u);
    EXPECT_EQ(script.commands[0].b, 250u);
    EXPECT_EQ(script.commands[1].a, 0x13u);
    // An omitted timeout is filled in by the parser, so code that runs the command finds a usable
    // b either way.
    EXPECT_EQ(script.commands[1].b, SCRIPT_DEFAULT_TIMEOUT_MS) << "timeout defaults to 10 s";
    EXPECT_EQ(script.commands[2].a, 28u);
    EXPECT_EQ(script.commands[3].a, 28u);
    EXPECT_EQ(script.commands[4].a, 0x7FFFu);
    EXPECT_EQ(script.commands[5].a, 0xFFFFFFFFu);
}

TEST(ScriptParse, CommandsKeepTheirLinesAndArguments)
{
    Script script = parse_script(
        "# start the menu\n"
        "\n"
        "wait-stable 500 # settle\n"
        "  type Hallo Welt 2  \n"
        "button right down\n"
        "button middle up\n"
        "click left\n"
        "snap out dir/screen 1.png\n"
        "key-up 1\n"
        "quit\n");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.commands.size(), 8u);
    const auto& c = script.commands;
    EXPECT_EQ(c[0].op, ScriptOp::wait_stable);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].a, 500u);
    EXPECT_EQ(c[0].b, SCRIPT_DEFAULT_TIMEOUT_MS);
    EXPECT_EQ(c[1].op, ScriptOp::type);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[1].text, "Hallo Welt 2") << "inner blanks kept, outer ones dropped";
    EXPECT_EQ(c[2].op, ScriptOp::button_down);
    // Buttons are numbered left 0, right 1, middle 2, and the direction is part of the op rather
    // than an operand.
    EXPECT_EQ(c[2].a, 1u);
    EXPECT_EQ(c[3].op, ScriptOp::button_up);
    EXPECT_EQ(c[3].a, 2u);
    EXPECT_EQ(c[4].op, ScriptOp::click);
    EXPECT_EQ(c[4].a, 0u);
    EXPECT_EQ(c[5].op, ScriptOp::snap);
    // The file name is the rest of the line, so blanks inside it belong to the name and need no
    // quotes.
    EXPECT_EQ(c[5].text, "out dir/screen 1.png");
    EXPECT_EQ(c[6].op, ScriptOp::key_up);
    EXPECT_EQ(c[7].op, ScriptOp::quit);
    EXPECT_EQ(c[7].line, 10);
    // Two ops share this word: button_up gives back 'button', the command as written in the
    // script, without its direction.
    EXPECT_STREQ(script_op_name(c[3].op), "button");
    EXPECT_STREQ(script_op_name(c[0].op), "wait-stable");
}

struct TypedCase {
    char c;
    uint8_t scancode;
    bool shift;
};

// Upper and lower case share a key and differ in the shift flag: 'q' and 'Q' are both 0x10. The
// character field keeps the case as typed. Digits run from '1' at 0x02 to '9' at 0x0A with '0'
// after them at 0x0B, so a code cannot be had by adding the digit to a base. Here 'y' is 0x15 and
// 'z' 0x2C, as on the US layout.
TEST(ScriptTypedKey, MapsLettersDigitsAndSpaceToSet1Keys)
{
    const TypedCase cases[] = {
        {'1', 0x02, false}, {'9', 0x0A, false}, {'0', 0x0B, false}, {'q', 0x10, false}, {'p', 0x19, false},
        {'a', 0x1E, false}, {'l', 0x26, false}, {'z', 0x2C, false}, {'m', 0x32, false}, {' ', 0x39, false},
        {'y', 0x15, false}, {'D', 0x20, true},  {'F', 0x21, true},  {'C', 0x2E, true},  {'Q', 0x10, true},
    };
    for (const TypedCase& t : cases) {
        TypedKey key{};
        ASSERT_TRUE(typed_key(t.c, key)) << t.c;
        EXPECT_EQ(key.scancode, t.scancode) << t.c;
        EXPECT_EQ(key.character, static_cast<uint8_t>(t.c)) << t.c;
        EXPECT_EQ(key.shift, t.shift) << t.c;
    }
}

// Two letters on one code would type the wrong text without any error, so each code is marked when
// first used and a second use fails.
TEST(ScriptTypedKey, EveryLetterHasItsOwnKey)
{
    bool seen[128] = {};
    for (char c = 'a'; c <= 'z'; ++c) {
        TypedKey key{};
        ASSERT_TRUE(typed_key(c, key)) << c;
        // Guards the index into seen, which has 128 entries; being fatal, it stops the test before
        // a larger code is used.
        ASSERT_LT(key.scancode, 128);
        EXPECT_FALSE(seen[key.scancode]) << c << " shares a key";
        seen[key.scancode] = true;
    }
}

// The refusal is the false return, which covers the terminating zero and bytes above 127 as well
// as punctuation.
TEST(ScriptTypedKey, RefusesWhatHasNoPlainKey)
{
    for (char c : {'!', '-', '\t', '\n', '#', '\0', '\x84', '@'}) {
        TypedKey key{};
        // Printed as a number because some of these characters are invisible or not valid text on
        // their own.
        EXPECT_FALSE(typed_key(c, key)) << static_cast<int>(c);
    }
}

}  // namespace
