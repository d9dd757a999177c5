// The desktop's keys as set-1 make codes.
#include <gtest/gtest.h>

#include <SDL_keyboard.h>
#include "hosts/shared/script.h"

#include "hosts/sdl/keymap.h"
#include "tests/support/scan_codes.h"

namespace {

// The keys the programs act on, and the grey keys that copy keypad keys.
TEST(Keymap, KeysTheProgramsKnowGiveTheirMakeCodes)
{
    // Several keys share a code: KP_8 and the grey UP both give SCAN_UP, and right Ctrl and right
    // Alt give the plain SCAN_CTRL and SCAN_ALT. The result is a single byte with no room for a
    // prefix, so such pairs cannot be told apart. The two Shift keys can, as each has a code of
    // its own.
    struct Case {
        SDL_Scancode key;
        uint8_t make;
    } cases[] = {
        {SDL_SCANCODE_ESCAPE, SCAN_ESCAPE},
        {SDL_SCANCODE_RETURN, SCAN_ENTER},
        {SDL_SCANCODE_SPACE, SCAN_SPACE},
        {SDL_SCANCODE_UP, SCAN_UP},
        {SDL_SCANCODE_PAGEUP, SCAN_PAGE_UP},
        {SDL_SCANCODE_LEFT, SCAN_LEFT},
        {SDL_SCANCODE_RIGHT, SCAN_RIGHT},
        {SDL_SCANCODE_DOWN, SCAN_DOWN},
        {SDL_SCANCODE_PAGEDOWN, SCAN_PAGE_DOWN},
        {SDL_SCANCODE_KP_8, SCAN_UP},
        {SDL_SCANCODE_KP_3, SCAN_PAGE_DOWN},
        {SDL_SCANCODE_KP_ENTER, SCAN_ENTER},
        {SDL_SCANCODE_HOME, SCAN_HOME},
        {SDL_SCANCODE_END, SCAN_END},
        {SDL_SCANCODE_DELETE, SCAN_DELETE},
        {SDL_SCANCODE_LSHIFT, SCAN_LEFT_SHIFT},
        {SDL_SCANCODE_RSHIFT, SCAN_RIGHT_SHIFT},
        {SDL_SCANCODE_RCTRL, SCAN_CTRL},
        {SDL_SCANCODE_RALT, SCAN_ALT},
        {SDL_SCANCODE_F1, SCAN_F1},
        {SDL_SCANCODE_F10, SCAN_F10},
        {SDL_SCANCODE_F11, SCAN_F11},
        {SDL_SCANCODE_F12, SCAN_F12},
        {SDL_SCANCODE_BACKSPACE, SCAN_BACKSPACE},
        {SDL_SCANCODE_NONUSBACKSLASH, SCAN_LESS_GREATER},  // the German < > key
        {SDL_SCANCODE_GRAVE, SCAN_GRAVE},
        {SDL_SCANCODE_KP_DIVIDE, SCAN_SLASH},
    };
    // EXPECT, not ASSERT, so that one wrong entry does not hide the others.
    for (const Case& c : cases) EXPECT_EQ(set1_make_code(c.key), c.make) << SDL_GetScancodeName(c.key);
}

// Letters and digits lie where the script's `type` presses them: both follow
// the keyboard's positions.
TEST(Keymap, LettersAndDigitsMatchTheKeyPositionsOfType)
{
    // SDL numbers the letters A to Z in a row, so A + i is the letter's key. Make codes follow the
    // rows of the keyboard instead, so no such sum would give them, and each letter is compared
    // with what typed_key finds.
    for (int i = 0; i < 26; ++i) {
        TypedKey typed{};
        ASSERT_TRUE(typed_key(static_cast<char>('a' + i), typed));
        EXPECT_EQ(set1_make_code(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i)), typed.scancode) << char('a' + i);
    }
    // The zero comes last because SDL numbers its digit keys 1 to 9 and then 0: i = 9 pairs '0'
    // with SDL_SCANCODE_0.
    const char digits[] = "1234567890";
    for (int i = 0; i < 10; ++i) {
        TypedKey typed{};
        ASSERT_TRUE(typed_key(digits[i], typed));
        EXPECT_EQ(set1_make_code(static_cast<SDL_Scancode>(SDL_SCANCODE_1 + i)), typed.scancode) << digits[i];
    }
}

// Zero means that there is no make code, so a caller has to check for it before passing a key on.
TEST(Keymap, KeysThePcDoesNotHaveGiveNothing)
{
    for (SDL_Scancode key :
         {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_F13, SDL_SCANCODE_AUDIOPLAY, SDL_SCANCODE_LGUI, SDL_SCANCODE_APPLICATION})
        EXPECT_EQ(set1_make_code(key), 0) << SDL_GetScancodeName(key);
}

}  // namespace
