#include "intro/keyboard.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "intro_fixture.h"
#include "tests/support/scan_codes.h"

using IntroKeyboardTest = IntroTest;

TEST_F(IntroKeyboardTest, PollGivesNothingOrUsesUpTheNextKey)
{
    EXPECT_EQ(key_poll().length, 0);
    press(SCAN_A, 'a');
    press(SCAN_UP, 0);  // cursor up: an extended key
    KeyText first = key_poll();
    ASSERT_EQ(first.length, 1);
    EXPECT_EQ(std::string(first.text), "a");
    KeyText second = key_poll();
    ASSERT_EQ(second.length, 2);
    EXPECT_EQ(second.text[0], 0);
    EXPECT_EQ(second.text[1], SCAN_UP);
    EXPECT_EQ(key_poll().length, 0);
}

TEST_F(IntroKeyboardTest, WaitWithoutAKeyLastsItsSeconds)
{
    start_with_virtual_clock();
    uint64_t before = pc_clock_ms();
    wait_key_or_seconds(10);
    uint64_t waited = pc_clock_ms() - before;
    EXPECT_GE(waited, 10000u);
    EXPECT_LT(waited, 10100u);
}

TEST_F(IntroKeyboardTest, KeyWaitingBeforeTheWaitDoesNotEndIt)
{
    start_with_virtual_clock();
    press(SCAN_SPACE, ' ');
    uint64_t before = pc_clock_ms();
    wait_key_or_seconds(10);
    EXPECT_GE(pc_clock_ms() - before, 10000u);
    EXPECT_TRUE(key_waiting());  // and it is still there
}

TEST_F(IntroKeyboardTest, KeyPressedDuringTheWaitEndsItAndStaysWaiting)
{
    start_with_virtual_clock();
    press(SCAN_SPACE, ' ');  // an older key that must not count
    const uint64_t start_us = pc_->virtual_us.load();
    std::atomic<bool> pressed{false};
    std::thread typist([&] {
        // Presses once the wait has run for a virtual second; gives up after
        // five real seconds so that a broken wait cannot hang the test.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pc_->virtual_us.load() - start_us < 1000000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        press(SCAN_ENTER, 13);
        pressed = true;
    });
    wait_key_or_seconds(3600);
    uint64_t waited_us = pc_->virtual_us.load() - start_us;
    typist.join();
    EXPECT_TRUE(pressed.load());
    EXPECT_LT(waited_us, 3600ull * 1000000ull);
    // The wait has seen the key at the port: let go, it reads as let go, not
    // as a press that the next program would take for its own.
    EXPECT_EQ(pc_inb(0x60), SCAN_ENTER | SCAN_BREAK);
    EXPECT_EQ(key_poll().text[0], ' ');
    EXPECT_EQ(key_poll().text[0], 13);  // the key that ended the wait is still waiting
}

// Holding a key fills the BIOS buffer by repeat; a key pressed then is
// dropped by the BIOS but still ends the wait. A key held since before the
// wait, whose make code the port already shows, does not.
TEST_F(IntroKeyboardTest, KeyEndsTheWaitAlsoWhenTheBufferIsFull)
{
    start_with_virtual_clock();
    host_key(pc_, SCAN_A, true, 'a');
    for (int repeat = 0; repeat < 20; repeat++) host_key(pc_, SCAN_A, true, 'a');  // held: 15 keystrokes fill the ring
    uint64_t before = pc_clock_ms();
    wait_key_or_seconds(10);
    EXPECT_GE(pc_clock_ms() - before, 10000u);

    const uint64_t start_us = pc_->virtual_us.load();
    std::atomic<bool> pressed{false};
    std::thread typist([&] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (pc_->virtual_us.load() - start_us < 1000000 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        host_key(pc_, SCAN_A, false, 0);
        host_key(pc_, SCAN_ENTER, true, 13);  // held until the wait has ended
        pressed = true;
    });
    wait_key_or_seconds(3600);
    uint64_t waited_us = pc_->virtual_us.load() - start_us;
    typist.join();
    host_key(pc_, SCAN_ENTER, false, 0);
    EXPECT_TRUE(pressed.load());
    EXPECT_LT(waited_us, 3600ull * 1000000ull);
    int waiting = 0;
    while (key_poll().length > 0) waiting++;
    EXPECT_EQ(waiting, 15);  // the ring was full: the Enter was dropped
}
