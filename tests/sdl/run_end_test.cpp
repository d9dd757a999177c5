// Ending a run's programs: those that end by themselves are waited for, a
// stuck one is signalled, the creator is given the time to reach its end.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "hosts/sdl/run_end.h"
#include "pc/testing.h"

namespace {

bool contains(const std::vector<pid_t>& v, pid_t p)
{
    return std::find(v.begin(), v.end(), p) != v.end();
}

// A stand-in for a run: a creator that starts one program and waits for it,
// then marks the run ended (as start.exe's exit does) and exits. The program
// ends once the PC's quit flag is set, or, when `stuck`, never (it ignores
// SIGTERM too, as a program blocked in a call might).
struct FakeRun {
    PcState* pc = nullptr;
    pid_t creator = -1;
    int pipe_fd[2] = {-1, -1};
    pid_t program = -1;

    void start(bool stuck)
    {
        pc = pc_create_for_test();
        ASSERT_EQ(pipe(pipe_fd), 0);
        creator = fork();
        ASSERT_GE(creator, 0);
        if (creator == 0) {
            pid_t child = fork();
            if (child == 0) {
                if (stuck) signal(SIGTERM, SIG_IGN);
                while (stuck || pc->quit.load() == 0) usleep(1000);
                _exit(0);
            }
            ssize_t ignored = write(pipe_fd[1], &child, sizeof child);
            (void)ignored;
            int status = 0;
            waitpid(child, &status, 0);
            pc->run_ended.store(1);
            _exit(0);
        }
        ASSERT_EQ(read(pipe_fd[0], &program, sizeof program), static_cast<ssize_t>(sizeof program));
    }
    int reap_creator()
    {
        int status = -1;
        waitpid(creator, &status, 0);
        return status;
    }
    ~FakeRun()
    {
        if (pipe_fd[0] >= 0) close(pipe_fd[0]);
        if (pipe_fd[1] >= 0) close(pipe_fd[1]);
        if (program > 0) kill(program, SIGKILL);
        if (creator > 0) {
            kill(creator, SIGKILL);
            waitpid(creator, nullptr, 0);
        }
    }
};

TEST(RunEnd, FindsTheProgramsBelowTheCreatorButNotTheHost)
{
    FakeRun run;
    run.start(false);
    std::vector<pid_t> below = processes_below(run.creator, -1);
    EXPECT_TRUE(contains(below, run.program));
    EXPECT_FALSE(contains(below, run.creator));
    EXPECT_TRUE(processes_below(run.creator, run.program).empty());
    EXPECT_TRUE(contains(processes_below(getpid(), -1), run.program));
    run.pc->quit.store(1);
    EXPECT_EQ(run.reap_creator(), 0);
    EXPECT_FALSE(process_alive(run.creator));
    EXPECT_FALSE(process_alive(run.program));
}

TEST(RunEnd, ProgramsThatEndByThemselvesAreNotSignalled)
{
    FakeRun run;
    run.start(false);
    run.pc->quit.store(1);
    EXPECT_EQ(end_run_programs(run.pc, run.creator, RunEndTiming{3000, 500}), 0);
    EXPECT_FALSE(process_alive(run.program));
    EXPECT_EQ(run.pc->run_ended.load(), 1);
    EXPECT_EQ(run.reap_creator(), 0);
}

TEST(RunEnd, StuckProgramIsKilledAndTheCreatorStillEndsInOrder)
{
    FakeRun run;
    run.start(true);
    run.pc->quit.store(1);
    int signalled = end_run_programs(run.pc, run.creator, RunEndTiming{200, 200});
    EXPECT_EQ(signalled, 2);  // SIGTERM, ignored, then SIGKILL; the creator needed none
    EXPECT_FALSE(process_alive(run.program));
    EXPECT_EQ(run.pc->run_ended.load(), 1);
    EXPECT_EQ(run.reap_creator(), 0);
}

}  // namespace
