// The desktop's keys as set-1 make codes.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include "hosts/shared/script.h"

#include "hosts/sdl/keymap.h"

namespace {

// The keys the programs act on, and the grey keys that copy keypad keys.
TEST(Keymap, KeysTheProgramsKnowGiveTheirMakeCodes)
{
    struct Case {
        SDL_Scancode key;
        uint8_t make;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},
        {SDL_SCANCODE_RETURN, 28},
        {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_UP, 72},
        {SDL_SCANCODE_PAGEUP, 73},
        {SDL_SCANCODE_LEFT, 75},
        {SDL_SCANCODE_RIGHT, 77},
        {SDL_SCANCODE_DOWN, 80},
        {SDL_SCANCODE_PAGEDOWN, 81},
        {SDL_SCANCODE_KP_8, 72},
        {SDL_SCANCODE_KP_3, 81},
        {SDL_SCANCODE_KP_ENTER, 28},
        {SDL_SCANCODE_HOME, 0x47},
        {SDL_SCANCODE_END, 0x4F},
        {SDL_SCANCODE_DELETE, 0x53},
        {SDL_SCANCODE_LSHIFT, 0x2A},
        {SDL_SCANCODE_RSHIFT, 0x36},
        {SDL_SCANCODE_RCTRL, 0x1D},
        {SDL_SCANCODE_RALT, 0x38},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_NONUSBACKSLASH, 0x56},  // the German < > key
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_KP_DIVIDE, 0x35},
    };
    for (const Case& c : cases) EXPECT_EQ(set1_make_code(c.key), c.make) << SDL_GetScancodeName(c.key);
}

// Letters and digits lie where the script's `type` presses them: both follow
// the keyboard's positions.
TEST(Keymap, LettersAndDigitsMatchTheKeyPositionsOfType)
{
    for (int i = 0; i < 26; ++i) {
        TypedKey typed{};
        ASSERT_TRUE(typed_key(static_cast<char>('a' + i), typed));
        EXPECT_EQ(set1_make_code(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)), typed.scancode) << char('a' + i);
    }
    const char digits[] = "1234567890";
    for (int i = 0; i < 10; ++i) {
        TypedKey typed{};
        ASSERT_TRUE(typed_key(digits[i], typed));
        EXPECT_EQ(set1_make_code(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)), typed.scancode) << digits[i];
    }
}

TEST(Keymap, KeysThePcDoesNotHaveGiveNothing)
{
    for (SDL_Scancode key :
         {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_LGUI, SDL_SCANCODE_APPLICATION})
        EXPECT_EQ(set1_make_code(key), 0) << SDL_GetScancodeName(key);
}

}  // namespace
