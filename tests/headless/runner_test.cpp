/*
 * Plays short host scripts against a PC created inside the test process and checks what they leave
 * behind: status and message, the quit request, the keyboard port, the mouse and the written
 * pictures. A script goes either through play, which parses a text and runs it with short timings,
 * or through the headless host's entry, where the printed messages count. Where a script has to
 * wait for a program, a thread of the test changes the PC state meanwhile. The run counts as ended
 * unless a test clears run_ended, and that decides whether a finished script also asks the program
 * to quit.
 */
#include "hosts/shared/runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "pc/hosts.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"

namespace {

// Short holds and waits, so that each test takes milliseconds.
constexpr HostTiming fast{1, 1, 1, 30};

class Runner : public testing::Test {
protected:
    void SetUp() override
    {
        pc = pc_create_for_test();
        ASSERT_NE(pc, nullptr);
        // Text mode, so that a wait for mode 13h is not met before a test switches to it.
        pc->video_mode = 0x03;
        // As if the program had ended: the host then leaves the PC running
        // after the script, and this process may go on calling into it.
        pc->run_ended = 1;
    }

    // A parse error fails the test but does not stop it: the script is still handed to
    // play_script. The status and message come back to the caller, while quit and quit_status are
    // left in pc.
    ScriptResult play(const char* text)
    {
        Script script = parse_script(text);
        EXPECT_EQ(script.error, "");
        return play_script(pc, script, fast);
    }

    // The directory is shared by the tests of this program, so each test needs a file name of its
    // own.
    static std::string temp_path(const char* name)
    {
        return test_support::program_scratch_dir().file(std::string("headless_runner_") + name);
    }

    // The stream is closed on return, so the text is complete on disk before a host opens the
    // path.
    static void write_file(const std::string& path, const char* text)
    {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }

    PcState* pc = nullptr;
};

TEST_F(Runner, WaitModeThatTimesOutEndsTheRunWithStatus2)
{
    ScriptResult result = play("sleep 1\nwait-mode 0x13 40\nsnap never.png\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.message, "script line 2: wait-mode timed out after 40 ms");
    EXPECT_NE(pc->quit.load(), 0);
    EXPECT_EQ(pc->quit_status.load(), 2);
    EXPECT_FALSE(std::ifstream("never.png").good()) << "nothing after the failed wait runs";
}

TEST_F(Runner, HeadlessHostPrintsTheTimeout)
{
    std::string path = temp_path("timeout.txt");
    write_file(path, "# waits for a mode that never comes\nwait-mode 0x101 20\n");
    testing::internal::CaptureStderr();
    int status = run_headless_host(pc, path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "vemi: script line 2: wait-mode timed out after 20 ms\n");
    EXPECT_EQ(pc->quit_status.load(), 2);
}

TEST_F(Runner, WaitModeReturnsWhenTheProgramSwitches)
{
    // Switches after 20 ms, far inside the 5000 ms limit, so the wait has to notice a change made
    // while it runs.
    std::thread program([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pc->video_mode = 0x13;
    });
    ScriptResult result = play("wait-mode 0x13 5000\nquit\n");
    // Joined before the checks: a thread still joinable when it is destroyed would end the whole
    // test program.
    program.join();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.message, "");
    EXPECT_NE(pc->quit.load(), 0) << "quit ends the run";
    EXPECT_EQ(pc->quit_status.load(), 0);
}

TEST_F(Runner, WaitStableWaitsForTheScreenToSettle)
{
    std::atomic<bool> drawing{true};
    // Changes one palette component about every 2 ms for at least 80 ms. The pauses are far
    // shorter than the 25 ms of stillness the script asks for, so the wait should outlast the
    // loop.
    std::thread program([this, &drawing] {
        for (int i = 0; i < 40; ++i) {
            pc->dac[1][0] = static_cast<uint8_t>(i & 63);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        drawing = false;
    });
    ScriptResult result = play("wait-stable 25 5000\nquit\n");
    // Read before the join: after it the flag is false in any case and would prove nothing.
    bool still_drawing = drawing.load();
    program.join();
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_FALSE(still_drawing) << "the wait ended while the palette was still changing";

    // 100 ms of stillness cannot fit into a limit of 20 ms, so this times out even on a screen
    // that no longer changes.
    ScriptResult too_short = play("wait-stable 100 20\n");
    EXPECT_EQ(too_short.status, 2);
    EXPECT_EQ(too_short.message, "script line 1: wait-stable timed out after 20 ms");
}

TEST_F(Runner, WaitChangeWaitsForTheScreenToAnswerTheLastInput)
{
    ScriptResult unanswered = play("key-down enter\nkey-up enter\nwait-change 20\n");
    EXPECT_EQ(unanswered.status, 2);
    EXPECT_EQ(unanswered.message, "script line 3: wait-change timed out after 20 ms");

    // A program that draws once it sees the key, perhaps before the script
    // has reached the wait.
    pc->quit = 0;
    // Spins until port 60h holds 1Eh, the make code of the A key, then flips a palette bit as its
    // answer.
    std::thread program([this] {
        while (pc->port60.load() != 0x1E) std::this_thread::yield();
        pc->dac[7][1] ^= 1;
    });
    // The key is pressed but not released: a release would put 9Eh on the port, and the thread
    // could miss 1Eh and never end.
    ScriptResult answered = play("key-down a\nwait-change 5000\nquit\n");
    program.join();
    EXPECT_EQ(answered.status, 0) << answered.message;
}

TEST_F(Runner, ScreenCopySeesEveryPartOfThePicture)
{
    struct Change {
        const char* what;
        void (*apply)(PcState*);
    };
    // Each entry touches one part of the state. The flipped bits make a change certain whatever
    // the byte held before.
    const Change changes[] = {
        {"first byte", [](PcState* p) { p->video_memory[0] ^= 1; }},
        {"last byte", [](PcState* p) { p->video_memory[PC_VIDEO_MEMORY - 1] ^= 0x80; }},
        {"dac", [](PcState* p) { p->dac[255][2] ^= 1; }},
        {"mode", [](PcState* p) { p->video_mode = 0x101; }},
        {"start x", [](PcState* p) { p->display_start_x = 1; }},
        {"start y", [](PcState* p) { p->display_start_y = 191; }},
    };
    for (const Change& change : changes) {
        // A new PC and an empty copy for each entry, so that no earlier change can be what the
        // comparison finds.
        pc = pc_create_for_test();
        ScreenCopy copy;
        EXPECT_TRUE(screen_changed(*pc, copy)) << "the first look always differs";
        EXPECT_FALSE(screen_changed(*pc, copy)) << change.what;
        change.apply(pc);
        EXPECT_TRUE(screen_changed(*pc, copy)) << change.what;
        EXPECT_FALSE(screen_changed(*pc, copy)) << change.what << ": the copy follows the screen";
    }
}

TEST_F(Runner, KeysReachThePortAndTheBiosBuffer)
{
    ASSERT_EQ(play("key-down enter\n").status, 0);
    // 1Ch is the make code of Enter; the break code below is the same with bit 7 set, 1Ch + 80h =
    // 9Ch.
    EXPECT_EQ(pc->port60.load(), 0x1C);
    ASSERT_EQ(play("key-up enter\n").status, 0);
    EXPECT_EQ(pc->port60.load(), 0x9C) << "release sends the break code";

    // Empty the type-ahead buffer of the Enter just pressed.
    Regs r;
    // Function 01h only looks and sets zf when the buffer is empty; function 00h takes a keystroke
    // and would wait for one. So each round looks first, and the bound of 20 keeps a buffer that
    // never empties from hanging the test.
    for (int i = 0; i < 20; ++i) {
        r = Regs{};
        r.ax = 0x0100;
        pc_int16(r);
        if (r.zf) break;
        r = Regs{};
        pc_int16(r);
    }
    ASSERT_EQ(play("type aB 7\n").status, 0);
    EXPECT_EQ(pc->port60.load(), 0x88) << "the last key, 7, was released";
    // Scan code in the high byte, character in the low one: 1E61h is key 1Eh with 'a' (61h), 3042h
    // is key 30h with 'B' (42h). The Shift needed for B leaves no keystroke of its own.
    const uint16_t expected[] = {0x1E61, 0x3042, 0x3920, 0x0837};
    for (uint16_t keystroke : expected) {
        // Looks before it takes, so that a missing keystroke fails the test instead of blocking
        // it.
        r = Regs{};
        r.ax = 0x0100;
        pc_int16(r);
        ASSERT_FALSE(r.zf) << "keystroke missing: " << std::hex << keystroke;
        r = Regs{};
        pc_int16(r);
        EXPECT_EQ(r.ax, keystroke);
    }
}

TEST_F(Runner, MouseMovesAndClicks)
{
    // The right button is bit 1, value 2. It stays down between the two scripts, as its state is
    // kept in the PC.
    ASSERT_EQ(play("mouse 100 50\nbutton right down\n").status, 0);
    EXPECT_EQ(pc->mouse_x, 100);
    EXPECT_EQ(pc->mouse_y, 50);
    EXPECT_EQ(pc->mouse_buttons, 2);
    ASSERT_EQ(play("button right up\nclick left\n").status, 0);
    EXPECT_EQ(pc->mouse_buttons, 0) << "a click lets go of the button";
}

TEST_F(Runner, SnapWritesTheScreenAndFailsClearly)
{
    pc->video_mode = 0x13;
    // Mode 13h has 320 pixels to a row, so offset 321 = 1 * 320 + 1 is the pixel at x 1, y 1 read
    // back below.
    pc->video_memory[321] = 44;
    std::string path = temp_path("snap13.png");
    // A picture left by an earlier run must not pass for the one this script writes.
    std::remove(path.c_str());
    std::string text = "snap " + path + "\nsnap /nonexistent-dir/x.png\nquit\n";
    ScriptResult result = play(text.c_str());
    StoredPng png = read_stored_png(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 320u);
    EXPECT_EQ(png.at(1, 1), 44);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.message, "script line 2: snap: cannot write '/nonexistent-dir/x.png': No such file or directory");
    EXPECT_EQ(pc->quit_status.load(), 2);
}

TEST_F(Runner, ScriptOutlivingTheRunStillSnapsTheLastScreen)
{
    pc->video_mode = 0x13;
    pc->video_memory[0] = 3;
    std::string path = temp_path("after_end.png");
    std::remove(path.c_str());
    // No quit in the script: with run_ended set by SetUp, reaching its end must leave the quit
    // flag alone.
    std::string text = "snap " + path + "\nsleep 1\n";
    ScriptResult result = play(text.c_str());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(read_stored_png(path).at(0, 0), 3);
    EXPECT_EQ(pc->quit.load(), 0) << "a run that has ended is not ended again";
}

TEST_F(Runner, RunThatGoesOnAfterTheScriptIsEndedAsQuitWould)
{
    // The opposite of the test before: the program still runs when the script is done, so the host
    // has to ask it to quit, with status 0.
    pc->run_ended = 0;
    ScriptResult result = play("sleep 1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_NE(pc->quit.load(), 0);
    EXPECT_EQ(pc->quit_status.load(), 0);
}

TEST_F(Runner, HeadlessHostRefusesABadScriptBeforeRunningIt)
{
    std::string path = temp_path("bad.txt");
    write_file(path, "key-down a\nsleep 1\nfoo 3\n");
    pc->port60 = 0;
    testing::internal::CaptureStderr();
    int status = run_headless_host(pc, path.c_str());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "vemi: script line 3: unknown command 'foo'\n");
    EXPECT_EQ(pc->port60.load(), 0) << "the key of line 1 must not have been pressed";
    EXPECT_EQ(pc->quit_status.load(), 2);

    // A script that cannot be opened also gives status 2, but with the system's reason in place of
    // a line number.
    testing::internal::CaptureStderr();
    status = run_headless_host(pc, "/nonexistent-dir/script.txt");
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "vemi: cannot read script '/nonexistent-dir/script.txt': No such file or directory\n");
}

TEST_F(Runner, HeadlessHostWithoutScriptWaitsForTheRunToEnd)
{
    // Returns without delay because SetUp has marked the run as ended; a run still going on is the
    // next test's case.
    EXPECT_EQ(run_headless_host(pc, nullptr), 0);
    EXPECT_EQ(run_headless_host(pc, ""), 0);
    EXPECT_EQ(pc->quit.load(), 0);
}

TEST_F(Runner, ARunWithoutScriptThatGoesOnSaysItHasNoInputAndEndsNonZero)
{
    pc->run_ended = 0;  // a program waits for a key no one can press
    testing::internal::CaptureStderr();
    HostTiming short_wait = fast;
    short_wait.end_wait_ms = 30;
    // Called directly because run_headless_host takes no timing. The status returned has to be the
    // one stored for the program, so that both sides end alike.
    const int status = run_without_input(pc, short_wait);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(status, 0);
    EXPECT_EQ(pc->quit.load(), 1);
    EXPECT_EQ(pc->quit_status.load(), status);
    EXPECT_NE(err.find("no input"), std::string::npos) << err;
    EXPECT_NE(err.find("VEMI_SCRIPT"), std::string::npos) << err;
    pc->run_ended = 1;
}

}  // namespace
