// Faults around the programs: a reader that crashes or hangs, a printer
// that never gets ready, a full disk and a directory that takes no file,
// and Ctrl-C in the middle of the launcher's dialogue.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "gfx/scan_codes.h"
#include "issue_fixture.h"
#include "pc/host.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/child_process.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string MENU_START =
    "wait-mode 0x101 10000\n"
    "wait-stable 300 10000\n"
    "key space\n"
    "wait-stable 300 10000\n";
// Row 0 of the list: the first entry, ARTIKEL1.
const std::string OPEN_FIRST_ENTRY = "mouse 8 275\nsleep 30\nclick left\n";
const std::string CLOSING = "System jetzt offline.";
const std::string SETTINGS_NOT_SAVED = "Die Einstellungen konnten nicht in vemi8.cfg gespeichert werden.";

// The stand-in's calls, one line each: "MODE pid=N argc=N [arg]".
std::vector<std::string> standin_calls(const ScratchDir& dir)
{
    std::vector<std::string> calls;
    std::string text = dir.read("standin_calls");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        calls.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return calls;
}

pid_t standin_pid(const std::string& call)
{
    const std::size_t at = call.find("pid=");
    return at == std::string::npos ? 0 : static_cast<pid_t>(std::stol(call.substr(at + 4)));
}

void use_standin(const ScratchDir& dir, const std::string& program, const std::string& mode)
{
    fs::copy_file(STANDIN_PATH, dir.file(program), fs::copy_options::overwrite_existing);
    dir.write("standin_mode", mode);
}

// A reader that dies of SIGSEGV with interrupts disabled, twice: the menu
// rebuilds its screen each time, still reads keys, and ends as usual.
TEST(Faults, CrashingReaderLeavesTheMenuWorking)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    use_standin(dir, "vemi8.-1-", "crash");
    const ProgramRun run = run_menu(dir, MENU_START + OPEN_FIRST_ENTRY +
                                             "sleep 300\nwait-mode 0x101 10000\nwait-stable 300 10000\n" +
                                             OPEN_FIRST_ENTRY +
                                             "sleep 300\nwait-mode 0x101 10000\nwait-stable 300 10000\n"
                                             "key escape\nwait-mode 3 10000\n");
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.out.find(CLOSING), std::string::npos) << run.describe();
    const std::vector<std::string> calls = standin_calls(dir);
    ASSERT_EQ(calls.size(), 2u) << dir.read("standin_calls");
    EXPECT_NE(calls[0].find("argc=2 ARTIKEL1"), std::string::npos) << calls[0];
}

// A reader that never ends by itself: quitting the run ends it and the menu,
// and no process of the run is left.
TEST(Faults, HangingReaderEndsWithTheRun)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    use_standin(dir, "vemi8.-1-", "hang");
    const ProgramRun run =
        run_menu(dir, MENU_START + OPEN_FIRST_ENTRY + "wait-mode 0x13 10000\nsleep 300\nquit\n", 30000);
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    const std::vector<std::string> calls = standin_calls(dir);
    ASSERT_EQ(calls.size(), 1u);
    const pid_t reader = standin_pid(calls[0]);
    ASSERT_GT(reader, 0);
    // The reader was the menu's child: it is gone, not left running.
    EXPECT_TRUE(kill(reader, 0) != 0 && errno == ESRCH) << "the hanging reader is still running";
}

// The real reader on a PC whose printer stays busy: printing gives up and
// the reader still answers Escape. The PC's clock is virtual here, so the
// printer's wait costs no real time.
TEST(Faults, StuckPrinterDoesNotHoldTheReader)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    PcConfig config;
    config.printer_mode = 2;
    config.virtual_clock_step_us = 1000;
    PcState* pc = pc_create_for_test(config);
    ASSERT_NE(pc, nullptr);

    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    int status = -1;
    std::thread reader([&] {
        const char* const argv[] = {"vemi8.-1-", "ARTIKEL1", nullptr};
        status = pc_exec("vemi8.-1-", argv);
    });

    // The reader's key loop reads the keyboard port, then polls the mouse
    // (interrupt 33h, AX=3): two polls logged since `since` mean the loop
    // has read the keyboard port since then.
    const auto loop_turned_since = [pc](uint32_t since) {
        const uint32_t now = pc->call_count.load();
        int polls = 0;
        for (uint32_t i = since; i != now && polls < 2; ++i) {
            const PcCall& call = pc->calls[i % PC_CALL_LOG];
            if (call.vector == 0x33 && call.ax == 3) ++polls;
        }
        return polls == 2;
    };
    const bool opened = test_support::wait_for([&] { return pc->video_mode.load() == 0x101; }, 10);
    uint32_t mark = pc->call_count.load();
    EXPECT_TRUE(test_support::wait_for([&] { return loop_turned_since(mark); }, 10))
        << "the reader never waited for keys";
    mark = pc->call_count.load();
    host_key(pc, SCAN_P, true, 'p');  // print
    // The reader empties the BIOS type-ahead ring (head at 001Ah, tail at
    // 001Ch of the BIOS data area) once it has read a key.
    const auto ring_empty = [pc] {
        return pc->bios_data_area[0x1A] == pc->bios_data_area[0x1C]
               && pc->bios_data_area[0x1B] == pc->bios_data_area[0x1D];
    };
    EXPECT_TRUE(test_support::wait_for(ring_empty, 10)) << "the reader never took the key";
    mark = pc->call_count.load();
    host_key(pc, SCAN_P, false, 0);
    // Back in its key loop once the print is given up.
    EXPECT_TRUE(test_support::wait_for([&] { return loop_turned_since(mark); }, 20)) << "the reader never came back";
    // Escape stays down until the reader has seen it, however long the print takes.
    host_key(pc, SCAN_ESCAPE, true, 27);
    const bool back_in_text_mode = test_support::wait_for([&] { return pc->video_mode.load() == 3; }, 20);
    host_key(pc, SCAN_ESCAPE, false, 0);
    if (!back_in_text_mode) host_quit(pc, 9);  // a reader that hangs ends with the run
    reader.join();
    fs::current_path(before);

    EXPECT_TRUE(opened);
    EXPECT_TRUE(back_in_text_mode) << "the reader did not end after a stuck print";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(pc->printed_bytes.load(), 0u);
}

const std::string READER_PRINTS =
    "wait-mode 0x101 10000\n"
    "wait-stable 300 10000\n"
    "key p\n"
    "sleep 3500\n"  // a printer that never gets ready is given up after 3 s
    "wait-stable 300 10000\n"
    "key page-down\n"
    "wait-stable 200 10000\n"
    "key escape\n"
    "wait-mode 3 10000\n";

ProgramRun run_printing_reader(const ScratchDir& dir, const std::string& printer)
{
    RunOptions options;
    options.script = READER_PRINTS;
    options.environment = {"VEMI_PRINTER=" + printer};
    return run_program(dir.path(), dir.file("vemi8.-1-"), {"vemi8.-1-", "ARTIKEL1"}, options);
}

// A print file on a full disk: the failed write is named, the printer then
// stays busy so the reader's bounded wait gives the print up, and the reader
// goes on and ends as usual.
TEST(Faults, PrintFileOnAFullDiskLeavesTheReaderWorking)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    const ProgramRun run = run_printing_reader(dir, "/dev/full");
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.err.find("cannot write the print file '/dev/full'"), std::string::npos) << run.describe();
}

// A print file where no file can be made: a message names it, nothing is
// made, and the reader goes on.
TEST(Faults, PrintFileThatCannotBeMadeIsNamedAndTheReaderGoesOn)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    const std::string printer = dir.file("no/such/dir/print.txt");
    const ProgramRun run = run_printing_reader(dir, printer);
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.err.find(printer), std::string::npos) << run.describe();
    EXPECT_FALSE(fs::exists(dir.file("no")));
}

// A FIFO that nobody reads as the print file: opening it is given up at once,
// the print with it, and the reader answers its keys as before.
TEST(Faults, PrintFileThatIsAFifoDoesNotFreezeTheReader)
{
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    const std::string printer = dir.file("printer.fifo");
    ASSERT_EQ(mkfifo(printer.c_str(), 0600), 0);
    const ProgramRun run = run_printing_reader(dir, printer);
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.err.find(printer), std::string::npos) << run.describe();
}

bool process_gone(pid_t pid)
{
    // A zombie waiting for a reaper that never comes counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

struct OrphanCase {
    const char* name;
    const char* program;  // the program that is killed: start.exe or the menu
    int signal;
};

class Orphans : public testing::TestWithParam<OrphanCase> {};

// The program below the killed one hangs; it must go when its parent goes,
// however that ended, and take nothing of the run with it left behind.
TEST_P(Orphans, NoProgramOutlivesTheOneThatStartedIt)
{
    const OrphanCase& c = GetParam();
    ScratchDir dir;
    lay_out_issue(dir, small_issue_text());
    RunOptions options;
    std::vector<std::string> argv;
    if (std::string(c.program) == "start.exe") {
        use_standin(dir, "vemi8.exe", "hang");
        fs::copy_file(START_EXE_PATH, dir.file("start.exe"));
        dir.write("vemi8.cfg", "151");  // no intro, no sound: the menu at once
        argv = {"start.exe"};
    } else {
        use_standin(dir, "vemi8.-1-", "hang");
        options.script = MENU_START + OPEN_FIRST_ENTRY + "sleep 60000\n";
        argv = {"vemi8.exe"};
    }
    pid_t orphan = 0;
    bool killed = false;
    bool orphan_gone = false;
    options.timeout_ms = 60000;
    options.while_running = [&](pid_t pid) {
        if (killed || !dir.exists("standin_calls")) return;
        if (dir.read("standin_calls").find('\n') == std::string::npos) return;  // the line is still being written
        orphan = standin_pid(standin_calls(dir)[0]);
        if (orphan <= 0) return;
        kill(pid, c.signal);
        killed = true;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!(orphan_gone = process_gone(orphan)) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
    };
    const ProgramRun run = run_program(dir.path(), dir.file(argv[0]), argv, options);
    ASSERT_TRUE(killed) << "the hanging program never started: " << run.describe();
    if (!orphan_gone) kill(orphan, SIGKILL);
    EXPECT_TRUE(orphan_gone) << "pid " << orphan << " outlived the program that started it";
}

INSTANTIATE_TEST_SUITE_P(, Orphans,
                         testing::Values(OrphanCase{"start_killed", "start.exe", SIGKILL},
                                         OrphanCase{"start_terminated", "start.exe", SIGTERM},
                                         OrphanCase{"start_interrupted", "start.exe", SIGINT},
                                         OrphanCase{"menu_killed", "vemi8.exe", SIGKILL}),
                         [](const testing::TestParamInfo<OrphanCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// The answers of the dialogue: no sound, no intro, and the key at the end.
const std::string NO_SOUND_NO_INTRO = "5n ";

enum class SettingsFault { directory_in_the_way, read_only_directory };

// Where no new file can take vemi8.cfg's place: a directory stands there, or
// the magazine directory takes no file (for root, who may write anywhere,
// start.exe then runs as nobody).
class SettingsFaults : public testing::TestWithParam<SettingsFault> {
protected:
    void SetUp() override
    {
        use_standin(dir, "vemi8.exe", "exit");
        fs::copy_file(START_EXE_PATH, dir.file("start.exe"));
        if (GetParam() == SettingsFault::directory_in_the_way) fs::create_directory(dir.file("vemi8.cfg"));
    }

    ProgramRun run_start(const std::vector<std::string>& arguments) const
    {
        RunOptions options;
        options.input = NO_SOUND_NO_INTRO;
        std::vector<std::string> argv{"start.exe"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        if (GetParam() == SettingsFault::read_only_directory) {
            options.unprivileged = true;
            fs::permissions(dir.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
            fs::permissions(dir.path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
        }
        const ProgramRun run = run_program(dir.path(), dir.file("start.exe"), argv, options);
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
        return run;
    }

    // Names in the directory apart from the files the run itself makes.
    std::vector<std::string> settings_files() const
    {
        std::vector<std::string> found;
        for (const std::string& name : dir.names())
            if (name.rfind("vemi8.cfg", 0) == 0) found.push_back(name);
        return found;
    }

    ScratchDir dir;
};

// The notice, the menu started all the same, and no new or half file.
TEST_P(SettingsFaults, SettingsThatCannotBeWrittenLeaveNothingBehind)
{
    const ProgramRun run = run_start({});
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.out.find(SETTINGS_NOT_SAVED), std::string::npos) << run.describe();
    if (GetParam() == SettingsFault::directory_in_the_way) {
        EXPECT_TRUE(fs::is_directory(dir.file("vemi8.cfg")));
        EXPECT_EQ(settings_files(), std::vector<std::string>{"vemi8.cfg"});
        // The stand-in notes its start in the directory, which only here takes a file.
        ASSERT_EQ(standin_calls(dir).size(), 1u) << "the menu is started with the answers in memory";
    } else {
        EXPECT_TRUE(settings_files().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(, SettingsFaults,
                         testing::Values(SettingsFault::directory_in_the_way, SettingsFault::read_only_directory),
                         [](const testing::TestParamInfo<SettingsFault>& param_info) {
                             return param_info.param == SettingsFault::directory_in_the_way ? "directory_in_the_way"
                                                                                            : "read_only_directory";
                         });

class SettingsKept : public SettingsFaults {};

TEST_P(SettingsKept, OldSettingsStayWhenTheNewOnesCannotBeWritten)
{
    dir.write("vemi8.cfg", "012");
    const ProgramRun run = run_start({"/s"});
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    EXPECT_EQ(run.status, 0) << run.describe();
    EXPECT_NE(run.out.find(SETTINGS_NOT_SAVED), std::string::npos) << run.describe();
    EXPECT_EQ(dir.read("vemi8.cfg"), "012");
    EXPECT_EQ(settings_files(), std::vector<std::string>{"vemi8.cfg"});
}

INSTANTIATE_TEST_SUITE_P(, SettingsKept, testing::Values(SettingsFault::read_only_directory),
                         [](const testing::TestParamInfo<SettingsFault>&) { return "read_only_directory"; });

bool same_terminal(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
           && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// Ctrl-C in the middle of the dialogue, with the terminal switched to single
// keys without echo: start.exe ends and the terminal is as it was.
TEST(Faults, CtrlCInTheDialogueRestoresTheTerminal)
{
    ScratchDir dir;
    use_standin(dir, "vemi8.exe", "exit");
    fs::copy_file(START_EXE_PATH, dir.file("start.exe"));

    test_support::ChildSetup setup;
    setup.program = dir.file("start.exe");
    setup.argv0 = "start.exe";
    setup.directory = dir.path().string();
    setup.environment = {"VEMI_HOST=headless", "VEMI_SCRIPT"};
    test_support::PtyChild child = test_support::start_on_pty(setup);
    const termios before = child.at_start;
    ASSERT_NE(before.c_lflag & ECHO, 0u);

    const bool asked = test_support::wait_for_text(child, "5 kein Sound", 0, 10s);
    const std::string seen = child.seen;
    // The console switches to single keys when the program first reads.
    const bool raw = test_support::wait_for(
        [&] {
            termios now{};
            return tcgetattr(child.slave, &now) == 0 && (now.c_lflag & ECHO) == 0;
        },
        5);
    test_support::send_keys(child, "\x03");

    test_support::wait_for_end(child, 10s);
    const bool ended = !child.timed_out;
    const int status = child.wait_status;
    termios after{};
    ASSERT_EQ(tcgetattr(child.slave, &after), 0);
    test_support::close_pty(child);

    EXPECT_TRUE(asked) << seen;
    EXPECT_TRUE(raw) << "the dialogue never switched the terminal";
    ASSERT_TRUE(ended) << "Ctrl-C did not end start.exe";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_TRUE(same_terminal(before, after)) << "the terminal was left in single-key mode";
    EXPECT_FALSE(dir.exists("vemi8.cfg"));
    EXPECT_FALSE(dir.exists("standin_calls")) << "nothing is started after Ctrl-C";
}

}  // namespace
