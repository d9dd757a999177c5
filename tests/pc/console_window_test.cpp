// The console in the window: keys from the PC's keyboard instead of standard
// input, and the run's last text held on the screen until a key answers it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "pc/host.h"
#include "pc/internal.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/child_process.h"
#include "tests/support/scan_codes.h"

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
    press(SCAN_J, 'j');
    press(SCAN_F1, 0);        // F1 types nothing
    press(SCAN_ENTER, 0x0D);  // Enter
    EXPECT_EQ(pc_getch(), 'j');
    EXPECT_EQ(pc_getch(), 0);
    EXPECT_EQ(pc_getch(), 0x3B);
    EXPECT_EQ(pc_getch(), 0x0D);
    EXPECT_FALSE(key_waiting());
}

TEST_F(ConsoleInWindow, TextPrintedWhileTheRunGoesOnIsNeverHeldByAModeSet)
{
    // Only characters count: the blank lines after an answered prompt do not.
    pc_print("\r\n\n");
    EXPECT_EQ(pc->console_unread.load(), 0);

    // A program's own "loading..." and the notice another program (here: one
    // of another pid) left before it: neither waits for a key.
    struct Case {
        const char* text;
        int32_t printed_by;  // offset from this pid
        Regs mode;
    };
    Regs mode_13h, mode_101h;
    mode_13h.ax = 0x0013;
    mode_101h.ax = 0x4F02;
    mode_101h.bx = 0x0101;
    const Case cases[] = {
        {"loading...\n", 0, mode_101h},
        {"Keine Soundausgabe m\x94glich - das Magazin l\x84uft ohne Musik weiter.\n", 1, mode_13h},
        {"Kritischer Fehler: Datei nicht gefunden.\n", 1, mode_101h},
    };
    for (const Case& c : cases) {
        Regs text_mode;
        text_mode.ax = 0x0003;
        pc_int10(text_mode);
        pc_print(c.text);
        EXPECT_NE(pc->console_unread.load(), 0) << c.text;
        if (c.printed_by != 0) pc->console_unread.store(static_cast<int32_t>(getpid()) + c.printed_by);
        press(SCAN_SPACE, ' ');  // a key the program will read later
        Regs mode = c.mode;
        pc_int10(mode);  // must return at once, the key untouched
        EXPECT_TRUE(key_waiting()) << c.text << ": the mode set took the program's key";
        EXPECT_EQ(pc->console_unread.load(), 0) << c.text << ": the mode's clear screen took the text";
        EXPECT_EQ(pc->console_held.load(), 0) << c.text;
        EXPECT_EQ(pc->video_mode.load(), c.mode.ax == 0x4F02 ? c.mode.bx : c.mode.ax) << c.text;
        EXPECT_EQ(pc_getch(), ' ') << c.text;
    }
}

TEST_F(ConsoleInWindow, TheRunsLastTextIsHeldWithTheHintUntilAKey)
{
    pc_print(
        "Tsch\x81ss und bis zur n\x84"
        "chsten Ausgabe!\n");
    std::thread key_giver([&] {
        // The key comes once the hold shows its hint, as a reader's would.
        if (test_support::wait_for([&] { return pc->console_held.load() == 1; }, 10)) press(SCAN_ENTER, 0x0D);
    });
    console_hold(*pc);
    key_giver.join();
    EXPECT_EQ(pc->console_held.load(), 0) << "the hint stays after the key";
    EXPECT_EQ(pc->console_unread.load(), 0);
    EXPECT_FALSE(key_waiting()) << "the key that ended the hold is the hold's";

    // Nothing unread: the end does not wait.
    press(SCAN_SPACE, ' ');
    console_hold(*pc);
    EXPECT_TRUE(key_waiting());
}

TEST_F(ConsoleInWindow, AKeyReadWithGetchAnswersWhatWasPrinted)
{
    pc_print(
        "Taste dr\x81"
        "cken...");
    press(SCAN_ENTER, 0x0D);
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
