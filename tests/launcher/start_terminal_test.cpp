// start.exe on a real terminal: answers are not echoed, other keys bring no
// output, and the terminal is left as it was found.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include <cstring>
#include <fstream>

#include "start_fixture.h"

namespace {

using namespace std::chrono_literals;

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
           && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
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

bool raw(const termios& t)
{
    return (t.c_lflag & (ECHO | ICANON)) == 0;
}

// Waits until the terminal's settings are raw (or not); false at the deadline.
bool wait_for_raw(const PtyChild& child, bool wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    termios now{};
    while (std::chrono::steady_clock::now() < deadline) {
        if (tcgetattr(child.slave, &now) == 0 && raw(now) == wanted) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

// Cursor and function keys send escape sequences whose digits are no
// answers: Page Up, F1, F5, Insert and cursor up are ignored keys, and
// Page Down at "Taste drücken..." is the one key.
TEST_F(StartExe, OnATerminalAKeysEscapeSequenceIsOneKey)
{
    PtyChild child = start_on_pty(setup());
    ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
    read_for(child, 100ms);
    send_keys(child, "\x1b[5~\x1bOP\x1b[15~\x1b[2~");
    EXPECT_EQ(read_for(child, 300ms), "") << "no sequence answers the question";
    send_keys(child, "5");
    ASSERT_TRUE(wait_for_text(child, QUESTION_INTRO)) << child.seen;
    send_keys(child, "\x1b[A");
    EXPECT_EQ(read_for(child, 300ms), "");
    send_keys(child, "n");
    ASSERT_TRUE(wait_for_text(child, CLOSING_NOTE)) << child.seen;
    send_keys(child, "\x1b[6~");
    EXPECT_EQ(wait_for_end(child), 0);
    EXPECT_EQ(settings(), "151");
    EXPECT_EQ(take_calls(), (std::vector<std::string>{MENU_CALL}));
    close_pty(child);
}

// The one process below `leader` (the job under its stand-in shell).
pid_t job_below(pid_t leader)
{
    std::ifstream children("/proc/" + std::to_string(leader) + "/task/" + std::to_string(leader) + "/children");
    pid_t job = -1;
    children >> job;
    return job;
}

char process_state(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
}

// Bytes the terminal holds that no program has read yet.
int unread_bytes(const PtyChild& child)
{
    int n = -1;
    ioctl(child.slave, FIONREAD, &n);
    return n;
}

// Every key a terminal sends as a sequence is one key, whatever its form:
// Alt before a sequence (ESC ESC [5~, as the rxvt family sends Alt+Page Up),
// the Linux console's F1-F5 (ESC [ [ A to E), SS3 with parameters, Alt with
// a letter or with a character of several UTF-8 bytes. None answers a
// question, and as the closing key none leaves a byte behind for the shell.
TEST_F(StartExe, OnATerminalNoSequenceAnswersOrLeavesATail)
{
    const char* sequences[] = {"\x1b\x1b[5~",
                               "\x1b\x1b[2~",
                               "\x1b\x1b[A",
                               "\x1b[[A",
                               "\x1b[[E",
                               "\x1b[1;5C",
                               "\x1bO2P",
                               "\x1b"
                               "2",
                               "\x1b\xc3\xa4",
                               "\x1b\x1bOQ"};
    std::string all;
    for (const char* s : sequences) all += s;
    for (const char* closing : sequences) {
        SCOPED_TRACE(testing::PrintToString(std::string(closing)));
        PtyChild child = start_on_pty(setup({"/s"}));
        ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
        ASSERT_TRUE(wait_for_raw(child, true));
        send_keys(child, all);  // a digit of any of them would answer
        send_keys(child, "5");
        ASSERT_TRUE(wait_for_text(child, QUESTION_INTRO)) << child.seen;
        send_keys(child, all);
        send_keys(child, "n");
        ASSERT_TRUE(wait_for_text(child, CLOSING_NOTE)) << child.seen;
        send_keys(child, closing);
        EXPECT_EQ(wait_for_end(child), 0);
        EXPECT_EQ(child.seen, QUESTION_DEVICE + QUESTION_INTRO + CLOSING_NOTE + AFTER_KEY);
        EXPECT_EQ(settings(), "151");
        EXPECT_EQ(unread_bytes(child), 0) << "a tail of the closing key is left for the next program";
        take_calls();
        close_pty(child);
    }
}

// Ctrl-C at any prompt of a dialogue asked again with /s ends start.exe by
// the signal: nothing is started, and vemi8.cfg keeps the old settings,
// since it is written only once the dialogue has come to its end.
TEST_F(StartExe, OnATerminalCtrlCAtEveryPromptEndsTheRunAndKeepsTheOldSettings)
{
    const struct {
        const char* answers;  // what is answered before the Ctrl-C
        const std::string& prompt;
    } cases[] = {{"", QUESTION_DEVICE}, {"2", QUESTION_PIECE}, {"21", QUESTION_INTRO}, {"21j", CLOSING_NOTE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        write_settings("142");
        PtyChild child = start_on_pty(setup({"/s"}));
        ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
        ASSERT_TRUE(wait_for_raw(child, true));
        send_keys(child, c.answers);
        ASSERT_TRUE(wait_for_text(child, c.prompt)) << child.seen;
        send_keys(child, "\x03");
        wait_for_end(child);
        ASSERT_FALSE(child.timed_out) << "Ctrl-C did not end start.exe";
        EXPECT_TRUE(WIFSIGNALED(child.wait_status) && WTERMSIG(child.wait_status) == SIGINT)
            << "status " << child.wait_status;
        EXPECT_EQ(settings(), "142");
        EXPECT_EQ(take_calls(), std::vector<std::string>{}) << "a program was started after Ctrl-C";
        close_pty(child);
    }
}

// Ctrl-Z gives the terminal back while the dialogue is stopped, `fg` (here
// SIGCONT to the job) takes it raw again; Ctrl-\ ends it with the terminal
// as it was found.
TEST_F(StartExe, OnATerminalStopContinueAndQuitLeaveTheTerminalAsFound)
{
    ChildSetup job = setup();
    job.as_job = true;
    PtyChild child = start_on_pty(job);
    termios before{};
    ASSERT_EQ(tcgetattr(child.slave, &before), 0);
    ASSERT_TRUE(wait_for_text(child, QUESTION_DEVICE)) << child.seen;
    ASSERT_TRUE(wait_for_raw(child, true));
    const pid_t start = job_below(child.pid);
    ASSERT_GT(start, 0);

    send_keys(child, "\x1a");
    ASSERT_TRUE(wait_for_raw(child, false)) << "stopped with the terminal raw";
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (process_state(start) != 'T' && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    ASSERT_EQ(process_state(start), 'T') << "Ctrl-Z did not stop the dialogue";
    kill(-start, SIGCONT);  // as fg does: the whole job
    ASSERT_TRUE(wait_for_raw(child, true)) << "not raw again after fg";
    send_keys(child, "5");
    ASSERT_TRUE(wait_for_text(child, QUESTION_INTRO)) << child.seen;

    send_keys(child, "\x1c");
    EXPECT_EQ(wait_for_end(child), -1) << "ended by its signal";
    termios after{};
    ASSERT_EQ(tcgetattr(child.slave, &after), 0);
    EXPECT_TRUE(same_settings(before, after)) << "Ctrl-\\ left the terminal changed";
    close_pty(child);
}

}  // namespace
