/*
 * Checks what programs share: a child started with pc_exec works on its parent's PC, a new test PC
 * starts clean, and after host_quit the next PC call ends the program with the given status.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"

namespace {

TEST(SharedPc, AProgramStartedWithExecDrawsOnTheSamePc)
{
    PcState* pc = pc_create_for_test();
    Regs r;
    r.ax = 0x0013;
    pc_int10(r);
    const char* argv[] = {PC_TEST_HELPER, "draw", "10", "20", "42", nullptr};
    EXPECT_EQ(pc_exec(PC_TEST_HELPER, argv), 0) << "the child saw mode 13h";
    // The child's pixel, at byte 20 * 320 + 10 = 6410, shows up in the parent's own PcState.
    EXPECT_EQ(pc->video_memory[20 * 320 + 10], 42);
    EXPECT_EQ(pc->video_mode.load(), 0x13);
}

TEST(SharedPc, EachTestPcIsFresh)
{
    PcState* pc = pc_create_for_test();
    pc->video_memory[5] = 1;
    pc_pokew(0x0040, 0x001C, 0x0024);
    PcState* next = pc_create_for_test();
    EXPECT_EQ(pc_state(), next);
    EXPECT_EQ(next->video_memory[5], 0);
    EXPECT_EQ(pc_peekw(0x0040, 0x001C), 0x001E);
}

[[noreturn]] void quit_then_poll()
{
    PcState* pc = pc_create_for_test();
    host_quit(pc, 9);
    // The call that must end the program. If it returned, the exit with 0 would fail the test.
    pc_inb(0x60);
    std::exit(0);
}

[[noreturn]] void quit_then_exec()
{
    PcState* pc = pc_create_for_test();
    host_quit(pc, 4);
    const char* argv[] = {PC_TEST_HELPER, "exit", "0", nullptr};
    // The child ends with 4 as it attaches; pc_exec then ends this program too.
    int status = pc_exec(PC_TEST_HELPER, argv);
    // Reached only if pc_exec returns; 50 and 60 both differ from the expected 4 and tell whether
    // the child's status was right.
    std::exit(status == 4 ? 50 : 60);
}

TEST(SharedPcDeathTest, AfterTheHostQuitsTheNextPcCallEndsTheProgramWithItsStatus)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quit_then_poll(), ::testing::ExitedWithCode(9), "");
}

TEST(SharedPcDeathTest, AChildOfAQuitRunEndsAtOnceAndSoDoesItsParent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(quit_then_exec(), ::testing::ExitedWithCode(4), "");
}

}  // namespace
