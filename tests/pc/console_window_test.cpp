// The console in the window: keys from the PC's keyboard instead of standard
// input, and printed text held on the screen until a key answers it.
#include <gtest/gtest.h>
#include <unistd.h>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

struct ConsoleInWindow : testing::Test {
    PcState* pc = nullptr;
    void SetUp() override
    {
        pc = pc_create_for_test();
        pc->console_in_window.store(1);
    }
    void press(uint8_t scancode, uint8_t character)
    {
        host_key(pc, scancode, true, character);
        host_key(pc, scancode, false, 0);
    }
    bool key_waiting()
    {
        Regs r;
        r.ax = 0x0100;
        pc_int16(r);
        return !r.zf;
    }
};

TEST_F(ConsoleInWindow, GetchTakesTheKeyboardsCharactersAndExtendedKeysAsTwoBytes)
{
    press(0x24, 'j');
    press(0x3B, 0);     // F1 types nothing
    press(0x1C, 0x0D);  // Enter
    EXPECT_EQ(pc_getch(), 'j');
    EXPECT_EQ(pc_getch(), 0);
    EXPECT_EQ(pc_getch(), 0x3B);
    EXPECT_EQ(pc_getch(), 0x0D);
    EXPECT_FALSE(key_waiting());
}

TEST_F(ConsoleInWindow, AnotherProgramsTextIsHeldBeforeAGraphicsModeUntilAKey)
{
    // Only characters count: the blank lines after an answered prompt do not.
    pc_print("\r\n\n");
    EXPECT_EQ(pc->console_unread.load(), 0);
    press(0x39, ' ');
    Regs mode;
    mode.ax = 0x0013;
    pc_int10(mode);
    EXPECT_TRUE(key_waiting()) << "nothing was unread, so no key may be taken";

    // A program's own "loading..." before its own graphics mode is not held.
    mode.ax = 0x0003;
    pc_int10(mode);
    pc_print("loading...\n");
    EXPECT_EQ(pc->console_unread.load(), static_cast<int32_t>(getpid()));
    mode.ax = 0x4F02;
    mode.bx = 0x0101;
    pc_int10(mode);
    EXPECT_TRUE(key_waiting());
    EXPECT_EQ(pc->console_unread.load(), 0) << "the mode's clear screen took the text";
    pc_getch();

    // The text of a program that has ended (here: one of another pid).
    mode.ax = 0x0003;
    pc_int10(mode);
    pc_print("Kritischer Fehler: Datei nicht gefunden.\n");
    pc->console_unread.store(static_cast<int32_t>(getpid()) + 1);
    pc_print("loading...\n");  // the first unread text's program stays noted
    EXPECT_EQ(pc->console_unread.load(), static_cast<int32_t>(getpid()) + 1);
    press(0x1C, 0x0D);
    mode.ax = 0x0013;
    pc_int10(mode);  // returns once the key is there, and takes it
    EXPECT_FALSE(key_waiting());
    EXPECT_EQ(pc->console_unread.load(), 0);
    EXPECT_EQ(pc->video_mode.load(), 0x13);
}

TEST_F(ConsoleInWindow, AKeyReadWithGetchAnswersWhatWasPrinted)
{
    pc_print(
        "Taste dr\x81"
        "cken...");
    press(0x1C, 0x0D);
    EXPECT_EQ(pc_getch(), 0x0D);
    EXPECT_EQ(pc->console_unread.load(), 0);
}

TEST(ConsoleOnTerminal, PrintedTextIsNeverHeld)
{
    PcState* pc = pc_create_for_test();
    pc_print("Kritischer Fehler\n");
    pc->console_unread.store(static_cast<int32_t>(getpid()) + 1);
    Regs mode;
    mode.ax = 0x4F02;
    mode.bx = 0x0101;
    pc_int10(mode);  // must not wait for a key that never comes
    EXPECT_EQ(pc->video_mode.load(), 0x101);
}

}  // namespace
