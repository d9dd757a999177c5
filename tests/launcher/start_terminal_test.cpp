// start.exe on a real terminal: answers are not echoed, other keys bring no
// output, and the terminal is left as it was found.
#include <termios.h>

#include <cstring>

#include "start_fixture.h"

namespace {

using namespace std::chrono_literals;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST_F(StartExe, OnATerminalKeysAreReadOneByOneWithoutEchoAndTheTerminalIsRestored)
{
    PtyChild child = start_on_pty(setup());
    termios before{};
    ASSERT_EQ(tcgetattr(child.slave, &before), 0);

    ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
    // The console turns echo off when the program first reads; keys come
    // at a person's pace, not within the microsecond after the question.
    read_for(child, 100ms);
    send_keys(child, "6xy\x1b");
    EXPECT_EQ(read_for(child, 300ms), "") << "ignored keys give no output";
    send_keys(child, "2");
    ASSERT_TRUE(wait_for_text(child, QUESTION_PIECE)) << child.seen;
    EXPECT_EQ(child.seen, QUESTION_DEVICE + QUESTION_PIECE) << "the answer is not echoed";

    send_keys(child, "3");
    EXPECT_EQ(read_for(child, 200ms), "");
    send_keys(child, "1");
    ASSERT_TRUE(wait_for_text(child, QUESTION_INTRO)) << child.seen;
    send_keys(child, "yY");
    EXPECT_EQ(read_for(child, 300ms), "") << "'y' is no answer to a German question";
    send_keys(child, "j");
    ASSERT_TRUE(wait_for_text(child, CLOSING_NOTE)) << child.seen;
    send_keys(child, "\n");

    EXPECT_EQ(wait_for_end(child), 0);
    EXPECT_EQ(child.seen, QUESTION_DEVICE + QUESTION_PIECE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
    EXPECT_EQ(settings(), "021");
    EXPECT_EQ(take_calls(), (std::vector<std::string>{INTRO_CALL, player_call("vemi8.-3-", '2')}));

    termios after{};
    ASSERT_EQ(tcgetattr(child.slave, &after), 0);
    EXPECT_TRUE(same_settings(before, after)) << "start.exe left the terminal changed";
    close_pty(child);
}

}  // namespace
