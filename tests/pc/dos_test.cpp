/*
 * Runs a helper program through pc_exec and checks the one number that comes back: the child's
 * exit status, 128 plus the signal that killed it, or 255 when nothing could be started. The last
 * test feeds the helper through a pipe instead and compares the text it prints for each key read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/child_process.h"

namespace {

// The argument list ends at the first null pointer, so leaving out b passes just one argument.
int run_helper(const char* a, const char* b = nullptr)
{
    const char* argv[] = {PC_TEST_HELPER, a, b, nullptr};
    return pc_exec(PC_TEST_HELPER, argv);
}

TEST(Exec, ReturnsTheChildsExitStatus)
{
    pc_create_for_test();
    // 255 is not among the statuses, as a failed start gives the same value.
    for (const char* status : {"0", "1", "7", "254"}) EXPECT_EQ(run_helper("exit", status), std::stoi(status));
}

TEST(Exec, AProgramThatCannotBeStartedGives255)
{
    pc_create_for_test();
    const char* argv[] = {"vemi8.-9-", nullptr};
    EXPECT_EQ(pc_exec("vemi8.-9-", argv), 255);
    EXPECT_EQ(pc_exec("/dev/null", argv), 255) << "not executable";
    EXPECT_EQ(pc_exec("", argv), 255);
}

TEST(Exec, AChildKilledByASignalGives128PlusTheSignal)
{
    pc_create_for_test();
    EXPECT_EQ(run_helper("kill", std::to_string(SIGTERM).c_str()), 128 + SIGTERM);
    EXPECT_EQ(run_helper("kill", std::to_string(SIGKILL).c_str()), 128 + SIGKILL);
}

TEST(Exec, ANameWithoutADirectoryIsAFileOfTheCurrentDirectory)
{
    pc_create_for_test();
    std::string helper = PC_TEST_HELPER;
    std::string dir = helper.substr(0, helper.rfind('/'));
    std::string name = helper.substr(helper.rfind('/') + 1);
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    const char* argv[] = {name.c_str(), "exit", "5", nullptr};
    int status = pc_exec(name.c_str(), argv);
    // The old directory is restored before the status is checked, since the working directory
    // belongs to the whole test process.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(status, 5);
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(pc_exec(name.c_str(), argv), 255) << "no search of PATH or of other directories";
    ASSERT_EQ(chdir(old), 0);
}

// Runs the helper's "getch" with `input` as its standard input; its output.
std::string getch_output(const std::string& input)
{
    test_support::ChildSetup helper;
    helper.program = PC_TEST_HELPER;
    helper.arguments = {"getch"};
    const test_support::PipedRun run = test_support::run_piped(helper, input);
    // A timeout comes back as text, so the caller's comparison fails with a readable reason.
    return run.timed_out ? "the helper did not end" : run.output;
}

TEST(ConsoleInput, FromAPipeEachByteComesAsItIsThenMinusOneForEver)
{
    pc_create_for_test();  // the helper attaches to it through VEMI_PC_FD
    // 84h must arrive as 132, not as a negative number, so that no byte can be mistaken for the -1
    // of the input's end.
    EXPECT_EQ(getch_output("1\n\x84"), "49 10 132 -1 -1 ");
    EXPECT_EQ(getch_output(""), "-1 -1 ");
}

}  // namespace
