// The headless host in its real place: forked off a program by pc_boot,
// playing VEMI_SCRIPT, ending the run with the script's status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/rom_font.h"
#include "pc/state.h"
#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

namespace {

struct DemoRun {
    int status;
    std::string err;
};

DemoRun run_demo(const std::string& name, const std::string& script, const std::vector<std::string>& environment = {})
{
    test_support::ScratchDir dir("headless-e2e-" + name);
    test_support::RunOptions options;
    options.script = script;
    options.environment = environment;
    options.timeout_ms = 20000;
    const test_support::ProgramRun run =
        test_support::run_program(dir.path(), HEADLESS_DEMO_PROGRAM, {"headless_demo_program"}, options);
    return DemoRun{run.status, run.err};
}

TEST(EndToEnd, ScriptDrivesTheProgramAndSnapsBothModes)
{
    std::string dir = test_support::program_scratch_dir().path().string() + "/";
    std::string gfx = dir + "headless_e2e_gfx.png", text = dir + "headless_e2e_text.png";
    std::remove(gfx.c_str());
    std::remove(text.c_str());
    DemoRun run = run_demo("ok",
                       "wait-mode 0x13 5000\n"
                       "wait-stable 30 5000\n"
                       "snap " + gfx + "\n"
                       "type x\n"
                       "wait-mode 3 5000\n"
                       "wait-stable 30 5000\n"
                       "snap " + text + "\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");

    StoredPng g = read_stored_png(gfx);
    ASSERT_TRUE(g.ok);
    EXPECT_EQ(g.width, 320u);
    EXPECT_EQ(g.at(10, 10), 5);
    EXPECT_EQ(g.colour(5), 0xFF0000u);

    StoredPng t = read_stored_png(text);
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.width, 640u);
    ASSERT_EQ(t.height, 400u);
    // "Taste x" in the first row: the x in the seventh cell.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = rom_font_8x16['x' * 16 + y] & (0x80 >> x);
            ASSERT_EQ(t.at(6 * 8 + x, y) != 0, on) << x << "," << y;
        }
}

// A descriptor of the given size, inherited by the programs the test starts.
int inherited_file(const test_support::ScratchDir& dir, const char* name, off_t size)
{
    const std::string path = dir.path().string() + "/" + name;
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0 && ftruncate(fd, size) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// VEMI_PC_FD left over from another run, or set by hand, names no PC: the
// program creates a PC and a host of its own, which plays the script.
TEST(EndToEnd, AStaleVemiPcFdIsIgnored)
{
    test_support::ScratchDir files("headless-e2e-stale-fd");
    const int closed = 987;
    ASSERT_EQ(fcntl(closed, F_GETFD), -1) << "descriptor " << closed << " is open in the test";
    const int small = inherited_file(files, "small", 64);
    const int unmarked = inherited_file(files, "unmarked", sizeof(PcState));
    ASSERT_GE(small, 0);
    ASSERT_GE(unmarked, 0);
    struct Case {
        const char* what;
        std::string value;
    };
    const Case cases[] = {
        {"a closed descriptor", std::to_string(closed)},
        {"a file too small for a PC", std::to_string(small)},
        {"a file of the PC's size without its mark", std::to_string(unmarked)},
        {"no number", "7x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DemoRun run =
            run_demo("stale-fd", "wait-mode 0x13 5000\ntype x\nwait-mode 3 5000\n", {"VEMI_PC_FD=" + c.value});
        EXPECT_EQ(run.status, 0) << run.err;
    }
    close(small);
    close(unmarked);
}

TEST(EndToEnd, TimeoutEndsTheProgramWithStatus2)
{
    DemoRun run = run_demo("timeout", "wait-mode 0x101 100\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vemi: script line 1: wait-mode timed out after 100 ms\n");
}

TEST(EndToEnd, BadScriptIsRefusedAtOnce)
{
    DemoRun run = run_demo("bad", "wait-mode 0x13\nkey x\nfrobnicate\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "vemi: script line 3: unknown command 'frobnicate'\n");
}

// A host that dies while the program runs (its display gone, a crash) leaves
// no screen and no keyboard: the run ends at once with status 1 and says why.
TEST(EndToEnd, AHostThatDiesEndsTheRun)
{
#ifdef VEMI_PC_SINGLE_PROCESS
    GTEST_SKIP() << "the host of a one-process run is a thread of it, not a process to kill";
#endif
    test_support::ScratchDir dir("headless-e2e-host-dies");
    test_support::RunOptions options;
    options.script = "sleep 60000\n";
    options.timeout_ms = 20000;
    // The host is the program's child: killed as soon as it is there.
    bool killed = false;
    options.while_running = [&](pid_t program) {
        if (killed) return;
        for (pid_t host : test_support::children_of(program)) killed = kill(host, SIGKILL) == 0 || killed;
    };
    const test_support::ProgramRun run =
        test_support::run_program(dir.path(), HEADLESS_DEMO_PROGRAM, {"headless_demo_program"}, options);
    ASSERT_TRUE(killed) << "the program started no host";
    ASSERT_FALSE(run.timed_out) << "the program went on without its host";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("ended unexpectedly"), std::string::npos) << run.err;
}

}  // namespace
