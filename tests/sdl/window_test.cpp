// The window of a whole run under Xvfb: start.exe of the magazine directory
// with the demo issue, no intro and no sound, driven by xdotool as a person
// would drive it, and looked at through window captures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "hosts/sdl/run_end.h"
#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_session.h"

namespace {

// All programs of a run in one process: no reader process to watch.
#ifdef VEMI_PC_SINGLE_PROCESS
constexpr bool ONE_PROCESS_RUN = true;
#else
constexpr bool ONE_PROCESS_RUN = false;
#endif

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int WAIT_S = 30;  // generous: the programs may be a debug or sanitizer build on a busy machine

using test_support::Capture;
using test_support::capture_window;
using test_support::differing_pixels;
using test_support::read_file;
using test_support::wait_for;
using test_support::XvfbSession;

std::string process_name(pid_t pid)
{
    std::string name = read_file("/proc/" + std::to_string(pid) + "/comm");
    while (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// The built magazine in `scratch`, with the set-up answers `settings`
// (by default: no intro '1', no sound '5', first piece).
void copy_magazine(const test_support::ScratchDir& scratch, const char* settings = "151")
{
    const fs::path& dir = scratch.path();
    for (const fs::directory_entry& e : fs::directory_iterator(VEMI_MAGAZINE_DIR))
        if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
    std::ofstream(dir / "vemi8.cfg", std::ios::binary) << settings;
}

bool magazine_built()
{
    for (const char* f : {"start.exe", "vemi8.exe", "vemi8.-1-", "vemi8txt.dat", "vemi8.-5-", "vemi8.-6-"})
        if (!fs::exists(fs::path(VEMI_MAGAZINE_DIR) / f)) return false;
    return true;
}

// start.exe in `dir` with the environment given (and nothing of ours),
// in a process group of its own.
pid_t launch_start(const fs::path& dir, const std::vector<std::string>& environment)
{
    test_support::ChildSetup start;
    start.program = "./start.exe";
    start.argv0 = "start.exe";
    start.directory = dir.string();
    start.environment = environment;
    // The run's own home: without a pictures folder, F12 writes there.
    start.environment.push_back("HOME=" + dir.string());
    start.clean_environment = true;
    return test_support::start_in_background(start, "stdout.txt", "stderr.txt");
}

std::vector<std::string> plain_environment()
{
    // The window's own words in English, whatever this machine's language.
    std::vector<std::string> env = {"LANGUAGE=en"};
    for (const char* name : {"PATH", "LANG", "ASAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    return env;
}

struct WindowRun : testing::Test {
    XvfbSession xvfb;
    test_support::ScratchDir scratch{"sdl-window"};
    const fs::path& dir = scratch.path();
    pid_t start = -1;
    int start_status = -1;
    std::string window;
    int shots = 0;
    std::string home = "1200 900";               // where the pointer rests in the window, for the keys
    std::vector<std::string> extra_environment;  // a test's own settings, set before SetUp
    const char* settings = "151";                // the set-up answers, likewise

    // 9/10 of this screen is 1440 x 960: the first window is 1280 x 960,
    // twice the picture, which the pixel checks take.
    WindowRun() { xvfb.screen = "1600x1067x24"; }

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (!test_support::have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        if (!magazine_built()) GTEST_SKIP() << "the magazine directory is not built";
        ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
        copy_magazine(scratch, settings);
        std::vector<std::string> env = plain_environment();
        env.push_back("DISPLAY=" + xvfb.display);  // no VEMI_HOST: the window is the default
        env.insert(env.end(), extra_environment.begin(), extra_environment.end());
        start = launch_start(dir, env);
        ASSERT_GT(start, 0);
        ASSERT_TRUE(wait_for([&] { return find_window(); }, WAIT_S)) << "no window; " << read_file(dir / "stderr.txt");
        // Without a window manager the keyboard follows the pointer.
        xdo("mousemove --window " + window + " " + home);
    }

    void TearDown() override
    {
        if (start > 0 && start_status < 0) {
            kill(-start, SIGKILL);
            waitpid(start, nullptr, 0);
        }
        // The run's other programs end when start.exe has ended, but may take
        // a moment; the directory goes once nothing of the run is left.
        if (start > 0) wait_for([&] { return kill(-start, 0) != 0 && errno == ESRCH; }, WAIT_S);
        xvfb.stop();
        if (HasFailure()) scratch.keep();
    }

    bool find_window()
    {
        const std::string found = test_support::find_window(xvfb.display, "^VEMi-MaGSYSTEM");
        if (found.empty()) return false;
        window = found;
        return true;
    }
    std::string xdo(const std::string& words) { return test_support::xdotool(xvfb.display, words); }
    void key(const char* name) { xdo(std::string("key ") + name); }
    void click_left()
    {
        // A program polls the button: a real click lasts a while.
        xdo("mousedown 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        xdo("mouseup 1");
    }

    Capture grab()
    {
        Capture c;
        std::string path = (dir / ("capture" + std::to_string(++shots) + ".png")).string();
        EXPECT_TRUE(capture_window(xvfb.display, window, path, c)) << "import failed";
        return c;
    }
    // A capture once two in a row agree and `wanted` holds for it.
    Capture settled(const std::function<bool(const Capture&)>& wanted, const char* what)
    {
        Capture last = grab();
        const Clock::time_point end = Clock::now() + std::chrono::seconds(WAIT_S);
        while (Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            Capture now = grab();
            if (differing_pixels(now, last) == 0 && wanted(now)) return now;
            last = now;
        }
        ADD_FAILURE() << "the window never settled on " << what;
        return last;
    }
    std::vector<pid_t> readers()
    {
        std::vector<pid_t> found;
        for (pid_t p : processes_below(start, -1))
            if (process_name(p) == "vemi8.-1-") found.push_back(p);
        return found;
    }
    bool start_ended()
    {
        int status = 0;
        if (waitpid(start, &status, WNOHANG) != start) return false;
        start_status = status;
        return true;
    }
};

long big_change(const Capture& c)
{
    return static_cast<long>(c.width) * c.height / 10;
}

// The picture in the window is the PC's, twice as large: window pixel
// (2x + 1, 2y + 1) has the colour of the PC's pixel (x, y).
void expect_window_shows(const Capture& window, const StoredPng& pc)
{
    ASSERT_EQ(window.width, 1280);
    ASSERT_EQ(window.height, 960);
    ASSERT_EQ(pc.width, 640u);
    ASSERT_EQ(pc.height, 480u);
    int samples = 0, wrong = 0;
    for (uint32_t y = 0; y < 480; y += 3)
        for (uint32_t x = 0; x < 640; x += 3) {
            ++samples;
            wrong += window.at(static_cast<int>(2 * x + 1), static_cast<int>(2 * y + 1)) != pc.colour(pc.at(x, y));
        }
    EXPECT_LE(wrong, samples / 100) << wrong << " of " << samples << " samples differ";
}

TEST_F(WindowRun, ShowsTheTitleTakesKeysAndClicksAndOutlivesTheReader)
{
    Capture title = settled([](const Capture& c) { return differing_pixels(c, Capture{}) != 0 && c.at(640, 480) != 0; },
                            "the title screen");
    key("F12");
    // The screenshot appears whole or not at all (it is renamed into place).
    ASSERT_TRUE(wait_for([&] { return fs::exists(dir / "vemi0001.png"); }, WAIT_S)) << "F12 wrote no screenshot";
    StoredPng shot = read_stored_png((dir / "vemi0001.png").string());
    ASSERT_TRUE(shot.ok);
    expect_window_shows(title, shot);
    // Its notice lies over the picture in the window, never in the PC's
    // picture, and goes again after a few seconds; the terminal has the same.
    Capture noticed = settled([&](const Capture& c) { return differing_pixels(c, title) > 2000; }, "the notice");
    EXPECT_LT(differing_pixels(noticed, title), big_change(noticed)) << "the notice covers a strip, not the picture";
    StoredPng during = test_support::f12_screenshot(xvfb.display, dir.string(), 2);
    ASSERT_TRUE(during.ok);
    EXPECT_EQ(during.pixels, shot.pixels) << "the notice reached the PC's video memory";
    settled([&](const Capture& c) { return differing_pixels(c, title) == 0; }, "the title again, the notices gone");
    const std::string said = read_file(dir / "stderr.txt");
    EXPECT_NE(said.find("vemi: screenshot saved: " + (dir / "vemi0001.png").string()), std::string::npos) << said;

    key("space");
    Capture first = settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    key("Next");
    Capture second = settled([&](const Capture& c) { return differing_pixels(c, first) > 5000; }, "the second page");

    // The pointer onto the first article of the second page (list row 1,
    // driver line 291 = picture line 100: row 0 holds its section's
    // heading), then a click.
    xdo("mousemove --window " + window + " 200 201");
    Capture pointed = settled([&](const Capture& c) { return differing_pixels(c, second) > 0; }, "the moved pointer");
    const std::string window_before = window;
    click_left();
    if (!ONE_PROCESS_RUN) {
        ASSERT_TRUE(wait_for([&] { return !readers().empty(); }, WAIT_S)) << "the click started no reader";
    }
    settled([&](const Capture& c) { return differing_pixels(c, pointed) > big_change(c); }, "the article");
    ASSERT_TRUE(find_window()) << read_file(dir / "stderr.txt") << read_file(dir / "stdout.txt")
                               << (start_ended() ? " the run ended: " + std::to_string(start_status)
                                                 : " the run goes on");
    EXPECT_EQ(window, window_before) << "the reader got a window of its own";

    key("Escape");
    if (!ONE_PROCESS_RUN) {
        ASSERT_TRUE(wait_for([&] { return readers().empty(); }, WAIT_S)) << "the reader did not end";
    }
    settled([&](const Capture& c) { return differing_pixels(c, pointed) < c.width * c.height / 100; },
            "the same page of the menu");
    ASSERT_TRUE(find_window());
    EXPECT_EQ(window, window_before);

    // The menu's end is the run's end: the window goes with it.
    key("Escape");
    ASSERT_TRUE(wait_for([&] { return start_ended(); }, WAIT_S)) << "the run did not end";
    EXPECT_TRUE(WIFEXITED(start_status) && WEXITSTATUS(start_status) == 0) << start_status;
    EXPECT_FALSE(find_window());
}

TEST_F(WindowRun, ClosingTheWindowEndsEveryProgramOfTheRun)
{
    if (ONE_PROCESS_RUN) GTEST_SKIP() << "the programs of a one-process run are no processes to count";
    Capture title = settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    key("space");
    const Capture listed =
        settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    // The first article of the first page (list row 1, driver line 291).
    xdo("mousemove --window " + window + " 200 201");
    settled([&](const Capture& c) { return differing_pixels(c, listed) > 0; }, "the pointer on the list");
    click_left();
    ASSERT_TRUE(wait_for([&] { return !readers().empty(); }, WAIT_S)) << "the click started no reader";
    std::vector<pid_t> programs = processes_below(start, -1);
    ASSERT_GE(programs.size(), 3u) << "host, menu and reader";

    int rc = 1;
    test_support::run_tool(xvfb.display, {SDL_CLOSE_WINDOW, window}, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(wait_for([&] { return start_ended(); }, 10)) << "start.exe did not end";
    EXPECT_TRUE(WIFEXITED(start_status) && WEXITSTATUS(start_status) == 0) << start_status;
    for (pid_t p : programs) EXPECT_TRUE(wait_for([&] { return !process_alive(p); }, 5)) << "pid " << p << " lives on";
    EXPECT_FALSE(find_window());
}

// Another X client destroys the window (no close request, only the X
// server's notice that it is gone): the run ends in order, nothing of it
// stays alive without a window.
TEST_F(WindowRun, AWindowDestroyedFromOutsideEndsTheRun)
{
    if (ONE_PROCESS_RUN) GTEST_SKIP() << "the programs of a one-process run are no processes to count";
    Capture title = settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    key("space");
    settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    const std::vector<pid_t> programs = processes_below(start, -1);
    ASSERT_GE(programs.size(), 2u) << "host and menu";
    xdo("windowclose " + window);
    ASSERT_TRUE(wait_for([&] { return start_ended(); }, 10)) << "start.exe did not end";
    EXPECT_TRUE(WIFEXITED(start_status) && WEXITSTATUS(start_status) == 0) << start_status;
    for (pid_t p : programs) EXPECT_TRUE(wait_for([&] { return !process_alive(p); }, 5)) << "pid " << p << " lives on";
    // Ended as on a close, not by the host falling over a window that is gone.
    EXPECT_EQ(read_file(dir / "stderr.txt").find("ended unexpectedly"), std::string::npos)
        << read_file(dir / "stderr.txt");
}

// xdotool's click and key press and release at once, with no time held:
// each still acts, every time (the PC keeps a change the program has not
// yet seen).
TEST_F(WindowRun, ClicksAndKeysWithNoHoldActEveryTime)
{
    Capture title = settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    key("space");
    const Capture listed =
        settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    // The first article of the first page (list row 1, driver line 291).
    xdo("mousemove --window " + window + " 200 201");
    Capture list =
        settled([&](const Capture& c) { return differing_pixels(c, listed) > 0; }, "the pointer on the list");
    for (int round = 1; round <= 8; ++round) {
        xdo("click 1");
        if (ONE_PROCESS_RUN) {
            settled([&](const Capture& c) { return differing_pixels(c, list) > big_change(c); }, "the article");
        } else {
            ASSERT_TRUE(wait_for([&] { return !readers().empty(); }, WAIT_S))
                << "click " << round << " started no reader";
        }
        key("Escape");
        if (ONE_PROCESS_RUN) {
            settled([&](const Capture& c) { return differing_pixels(c, list) < c.width * c.height / 100; },
                    "the list again");
        } else {
            ASSERT_TRUE(wait_for([&] { return readers().empty(); }, WAIT_S))
                << "Escape " << round << " did not end the reader";
        }
        // A person clicks again once the list is back.
        settled([](const Capture&) { return true; }, "the list again");
        if (HasFailure()) return;
    }
}

// The first article of the first page, opened with a click; the article's
// capture.
Capture open_first_article(WindowRun& run)
{
    Capture title = run.settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    run.key("space");
    Capture list =
        run.settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    run.xdo("mousemove --window " + run.window + " 200 201");  // list row 1, driver line 291
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.click_left();
    return run.settled([&](const Capture& c) { return differing_pixels(c, list) > big_change(c); }, "the article");
}

// A print: its notice over the article names the PDF made in the home
// folder (the reader has no documents folder here) with its full path.
TEST_F(WindowRun, APrintIsToldOverThePictureWithItsPath)
{
    Capture article = open_first_article(*this);
    key("p");
    settled([&](const Capture& c) { return differing_pixels(c, article) > 2000; }, "the print's notice");
    std::string pdf;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".pdf") pdf = e.path().string();
    ASSERT_FALSE(pdf.empty()) << "no PDF in the home folder; " << read_file(dir / "stderr.txt");
    const std::string said = read_file(dir / "stderr.txt");
    const std::size_t line = said.find("vemi: printed ");
    ASSERT_NE(line, std::string::npos) << said;
    EXPECT_EQ(said.substr(line, said.find('\n', line) - line).rfind(" to " + pdf),
              said.find('\n', line) - line - (" to " + pdf).size())
        << "the notice ends with the PDF's full path: " << said;
    settled([&](const Capture& c) { return differing_pixels(c, article) == 0; }, "the article, the notice gone");
}

// The issue's text as the reader shows it, without mark-up, in ASCII only
// (the file holds the rest in code page 437, the clipboard in UTF-8).
std::string ascii_only(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c == '\n' || (c >= 0x20 && c <= 0x7E)) out += c;
    return out;
}

std::string issue_text_in_ascii(const fs::path& dir)
{
    std::string raw = read_file(dir / "vemi8txt.dat");
    std::string plain;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const bool mark =
            (raw[i] == '^' || raw[i] == '\xF8') && i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '9';
        if (mark)
            ++i;
        else
            plain += raw[i];
    }
    return ascii_only(plain);
}

// Ctrl+C: the reader's page reaches the clipboard as lines of the issue's
// text, the notice says so, and the reader never sees the key.
TEST_F(WindowRun, CtrlCPutsThePagesTextOnTheClipboard)
{
    if (!test_support::have_program("xclip")) GTEST_SKIP() << "xclip is not installed";
    Capture article = open_first_article(*this);
    key("ctrl+c");
    ASSERT_TRUE(wait_for(
        [&] { return read_file(dir / "stderr.txt").find("vemi: the screen's text copied") != std::string::npos; },
        WAIT_S))
        << read_file(dir / "stderr.txt");
    int status = -1;
    const std::string copied =
        test_support::run_tool(xvfb.display, {"xclip", "-o", "-selection", "clipboard"}, &status);
    ASSERT_EQ(status, 0) << "xclip could not read the clipboard";
    const std::string issue = issue_text_in_ascii(dir);
    std::istringstream lines(copied);
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        std::string plain = ascii_only(line);
        plain.erase(0, plain.find_first_not_of(' '));
        if (plain.size() < 10) continue;  // the button bar's words, frame lines
        EXPECT_NE(issue.find(plain), std::string::npos) << "copied \"" << plain << "\", no line of the issue";
        ++checked;
    }
    EXPECT_GE(checked, 8) << copied;
    settled([&](const Capture& c) { return differing_pixels(c, article) == 0; }, "the article, the notice gone");
}

// A print that is lost says so, and why, over the picture in fullscreen.
struct LostPrintRun : WindowRun {
    LostPrintRun() { extra_environment = {"VEMI_PRINTER=pdf:/proc/vemi-nowhere"}; }
};

TEST_F(LostPrintRun, ALostPrintIsToldOverThePictureInFullscreen)
{
    Capture article = open_first_article(*this);
    key("F11");
    Capture full =
        settled([&](const Capture& c) { return c.width == 1600 && differing_pixels(c, article) != 0; }, "fullscreen");
    key("p");
    settled([&](const Capture& c) { return differing_pixels(c, full) > 2000; }, "the lost print's notice");
    const std::string said = read_file(dir / "stderr.txt");
    EXPECT_NE(said.find("vemi: the print was lost: cannot write into the folder '/proc/vemi-nowhere'"),
              std::string::npos)
        << said;
}

// A sound device chosen and no sound output, the console in the window:
// the player's notice that the magazine goes on without music waits for no
// key, and the menu's title screen comes by itself.
struct NoSoundRun : WindowRun {
    NoSoundRun()
    {
        settings = "111";  // no intro, the Soundblaster, the first piece
        extra_environment = {"SDL_AUDIODRIVER=vemi-no-such-driver", "VEMI_CONSOLE=window"};
    }
};

TEST_F(NoSoundRun, TheNoticeThatMusicIsMissingWaitsForNoKey)
{
    settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the menu's title screen, with no key pressed");
    const std::string printed = read_file(dir / "stdout.txt");
    EXPECT_NE(printed.find("Keine Soundausgabe m\xC3\xB6glich"), std::string::npos) << printed;
}

// F1: the window's and the magazine's keys over the picture; the next key
// only closes it, the program never sees it. The window is the desktop's
// entry's by its class.
TEST_F(WindowRun, HelpKeyShowsTheKeysAndTheKeyThatClosesItReachesNoProgram)
{
    const std::string wm_class = test_support::run_tool(xvfb.display, {"xprop", "-id", window, "WM_CLASS"});
    EXPECT_NE(wm_class.find("\"de.vemi.MagSystem\""), std::string::npos) << wm_class;

    Capture title = settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    key("F1");
    Capture help = settled([&](const Capture& c) { return differing_pixels(c, title) > 20000; }, "the help");
    key("F12");  // closes the help, and is not the screenshot key now
    settled([&](const Capture& c) { return differing_pixels(c, title) == 0; }, "the title again");
    EXPECT_FALSE(fs::exists(dir / "vemi0001.png")) << "the key that closed the help took a screenshot";
    key("F1");
    settled([&](const Capture& c) { return differing_pixels(c, help) == 0; }, "the help again");
    key("space");  // at the title, the space would open the list
    settled([&](const Capture& c) { return differing_pixels(c, title) == 0; }, "the title, the space unseen");
    key("space");
    settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
}

// A window made smaller comes back at that size, with the scaling F9 chose;
// a state file that is not understood is named and the window opens anew.
TEST_F(WindowRun, AResizedWindowComesBackAtItsSizeWithItsScaling)
{
    settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title screen");
    xdo("windowsize " + window + " 800 600");
    key("F9");  // integer
    settled([](const Capture& c) { return c.width == 800 && c.height == 600; }, "the smaller window");
    test_support::run_tool(xvfb.display, {SDL_CLOSE_WINDOW, window});
    ASSERT_TRUE(wait_for([&] { return start_ended(); }, WAIT_S)) << "closing the window did not end the run";
    const fs::path state = dir / ".local/state/vemi8/window";
    const std::string kept = read_file(state);
    EXPECT_NE(kept.find("width = 800\nheight = 600\n"), std::string::npos) << kept;
    EXPECT_NE(kept.find("scaling = integer"), std::string::npos) << kept;

    std::vector<std::string> env = plain_environment();
    env.push_back("DISPLAY=" + xvfb.display);
    start = launch_start(dir, env);
    start_status = -1;
    ASSERT_TRUE(wait_for([&] { return find_window(); }, WAIT_S)) << read_file(dir / "stderr.txt");
    xdo("mousemove --window " + window + " 400 300");
    Capture again = settled([](const Capture& c) { return c.at(400, 300) != 0; }, "the title screen again");
    EXPECT_EQ(again.width, 800);
    EXPECT_EQ(again.height, 600);
    // integer: the picture once, 640 x 480, centred with black around.
    EXPECT_EQ(again.at(40, 300), 0u);
    EXPECT_NE(again.at(400, 300), 0u);
    test_support::run_tool(xvfb.display, {SDL_CLOSE_WINDOW, window});
    ASSERT_TRUE(wait_for([&] { return start_ended(); }, WAIT_S)) << "the second run did not end";

    std::ofstream(state) << "width = wide\n";
    start = launch_start(dir, env);
    start_status = -1;
    ASSERT_TRUE(wait_for([&] { return find_window(); }, WAIT_S)) << read_file(dir / "stderr.txt");
    xdo("mousemove --window " + window + " " + home);
    Capture fresh = settled([](const Capture& c) { return c.at(640, 480) != 0; }, "the title in a new window");
    EXPECT_EQ(fresh.width, 1280);
    const std::string said = read_file(dir / "stderr.txt");
    EXPECT_NE(said.find(state.string()), std::string::npos) << said;
    EXPECT_NE(said.find("line 1"), std::string::npos) << said;
}

struct Screen {
    int width, height;
};

// Fullscreen on a laptop's and a desktop's screen: the 4:3 picture the
// screen's height, centred, each pixel edge hard but for one mixed screen
// pixel; the program's pointer exactly under the desktop pointer.
struct FullscreenRun : WindowRun, testing::WithParamInterface<Screen> {
    int picture_w = 0, picture_x = 0;
    int screenshots = 0;

    FullscreenRun()
    {
        xvfb.screen = std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height) + "x24";
        home = "300 200";
    }
    // Whether screen pixel s lies within one picture pixel, on an axis of
    // `in` picture pixels shown on `out` screen pixels from `origin`.
    static bool pure(int s, int origin, int in, int out)
    {
        long a = static_cast<long>(s - origin) * in, b = static_cast<long>(s - origin + 1) * in - 1;
        return a >= 0 && a / out == b / out;
    }
    static int picture_pixel(int s, int origin, int in, int out)
    {
        return static_cast<int>(static_cast<long>(s - origin) * in / out);
    }
    // The first (or last) pure screen pixel that shows picture pixel p.
    static int screen_pixel(int p, int origin, int in, int out, bool last)
    {
        int found = -1;
        for (int s = origin; s < origin + out; ++s)
            if (pure(s, origin, in, out) && picture_pixel(s, origin, in, out) == p) {
                found = s;
                if (!last) break;
            }
        return found;
    }
    StoredPng screenshot()
    {
        StoredPng shot = test_support::f12_screenshot(xvfb.display, dir.string(), ++screenshots);
        EXPECT_TRUE(shot.ok) << "F12 wrote no screenshot " << screenshots;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return shot;
    }
    // The menu's pointer drawn in the picture with the desktop pointer at
    // screen point (sx, sy): the top left of what it changes against the
    // picture with the pointer at picture point (320, 60), looked for within
    // 24 pixels of picture point (near_x, near_y).
    void pointer_at(int sx, int sy, const StoredPng& away, int near_x, int near_y, int* px, int* py)
    {
        xdo("mousemove " + std::to_string(sx) + " " + std::to_string(sy));
        Capture before = grab();
        settled([&](const Capture& c) { return differing_pixels(c, before) >= 0; }, "the moved pointer");
        StoredPng here = screenshot();
        *px = *py = -1;
        if (!here.ok || here.width != away.width || here.height != away.height) return;
        auto moved = [&](uint32_t x, uint32_t y) {
            bool near = std::abs(static_cast<int>(x) - near_x) <= 24 && std::abs(static_cast<int>(y) - near_y) <= 24;
            return near && here.at(x, y) != away.at(x, y);
        };
        for (uint32_t y = 0; y < here.height && *py < 0; ++y)
            for (uint32_t x = 0; x < here.width; ++x)
                if (moved(x, y) && *py < 0) *py = static_cast<int>(y);
        for (uint32_t x = 0; x < here.width && *px < 0; ++x)
            for (uint32_t y = 0; y < here.height; ++y)
                if (moved(x, y) && *px < 0) *px = static_cast<int>(x);
    }
};

TEST_P(FullscreenRun, FillsTheHeightCrisplyWithThePointerUnderTheDesktopPointer)
{
    const Screen screen = GetParam();
    picture_w = screen.height * 4 / 3;
    picture_x = (screen.width - picture_w) / 2;
    key("F11");
    Capture title = settled(
        [&](const Capture& c) {
            return c.width == screen.width && c.height == screen.height
                   && c.at(screen.width / 2, screen.height / 2) != 0;
        },
        "the title screen in fullscreen");
    ASSERT_EQ(title.width, screen.width);
    StoredPng shot = screenshot();
    ASSERT_TRUE(shot.ok);
    settled([&](const Capture& c) { return differing_pixels(c, title) > 2000; }, "the screenshot's notice");
    ASSERT_EQ(shot.width, 640u);
    ASSERT_EQ(shot.height, 480u);

    // Black beside the picture, the picture from the top to the bottom.
    long outside = 0, outside_black = 0, checked = 0, wrong = 0;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            if (x < picture_x || x >= picture_x + picture_w) {
                ++outside;
                outside_black += title.at(x, y) == 0;
                continue;
            }
            if (!pure(x, picture_x, 640, picture_w) || !pure(y, 0, 480, screen.height)) continue;
            ++checked;
            uint32_t px = static_cast<uint32_t>(picture_pixel(x, picture_x, 640, picture_w));
            uint32_t py = static_cast<uint32_t>(picture_pixel(y, 0, 480, screen.height));
            wrong += title.at(x, y) != shot.colour(shot.at(px, py));
        }
    EXPECT_EQ(outside_black, outside) << "the borders beside the picture are black";
    EXPECT_GT(checked, static_cast<long>(picture_w) * screen.height / 10);
    EXPECT_LE(wrong, checked / 200) << wrong << " of " << checked << " screen pixels within one picture pixel differ";
    for (int y : {0, screen.height - 1}) {
        EXPECT_NE(title.at(picture_x + picture_w / 2, y), 0u) << "row " << y << " shows the picture";
        EXPECT_NE(title.at(picture_x, y), 0u);
        EXPECT_NE(title.at(picture_x + picture_w - 1, y), 0u);
    }

    // The list: its top left corner (driver 0, 271 = picture 0, 80) and its
    // bottom right one (631, 655 = picture 631, 464), each at the first or
    // last screen pixel that shows it; the pointer's image is placed the
    // same way at the centre of the screen, so its offset cancels out.
    key("space");
    const Capture listed =
        settled([&](const Capture& c) { return differing_pixels(c, title) > big_change(c); }, "the list");
    xdo("mousemove " + std::to_string(screen_pixel(320, picture_x, 640, picture_w, false)) + " "
        + std::to_string(screen_pixel(60, 0, 480, screen.height, false)));
    settled([&](const Capture& c) { return differing_pixels(c, listed) > 0; }, "the pointer moved");
    StoredPng away = screenshot();
    ASSERT_TRUE(away.ok);
    struct Corner {
        int px, py;
        bool last;
    };
    int base_x = -1, base_y = -1;
    {
        int sx = screen_pixel(320, picture_x, 640, picture_w, false),
            sy = screen_pixel(240, 0, 480, screen.height, false);
        pointer_at(sx, sy, away, 320, 240, &base_x, &base_y);
        ASSERT_GE(base_x, 0) << "no pointer drawn";
        base_x -= 320;
        base_y -= 240;
    }
    for (Corner c : {Corner{0, 80, false}, Corner{631, 464, true}, Corner{0, 80, true}, Corner{631, 464, false}}) {
        int sx = screen_pixel(c.px, picture_x, 640, picture_w, c.last);
        int sy = screen_pixel(c.py, 0, 480, screen.height, c.last);
        ASSERT_GE(sx, 0);
        ASSERT_GE(sy, 0);
        int px = -1, py = -1;
        pointer_at(sx, sy, away, c.px, c.py, &px, &py);
        EXPECT_EQ(px - base_x, c.px) << "screen " << sx << "," << sy;
        EXPECT_EQ(py - base_y, c.py) << "screen " << sx << "," << sy;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FullscreenRun, testing::Values(Screen{1366, 768}, Screen{1920, 1080}),
                         [](const testing::TestParamInfo<Screen>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

// Without a display and without VEMI_HOST there is no window to open: a hint
// how to start the window, or to run with a script, in the reader's
// language, and status 1, before anything else happens.
TEST(HostChoice, NoDisplayNamesTheRealChoiceInTheReadersLanguage)
{
    if (!magazine_built()) GTEST_SKIP() << "the magazine directory is not built";
    const struct {
        const char* language;
        const char* hint;
    } cases[] = {
        {"LANG=C", "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set): start the magazine on the desktop"},
        {"LANG=de_DE.UTF-8", "keine Anzeige gefunden (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt): Starten Sie"},
        {"LANGUAGE=de", "keine Anzeige gefunden"},
        {"LANG=fr_FR.UTF-8", "no display found"},
    };
    for (const auto& c : cases) {
        test_support::ScratchDir scratch("sdl-no-display");
        const fs::path& dir = scratch.path();
        copy_magazine(scratch);
        // VEMI_HOST_DIR: the build's hosts and catalogues, for the copy.
        std::vector<std::string> env;
        for (const char* name : {"PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "VEMI_HOST_DIR"})
            if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
        env.push_back(c.language);
        pid_t pid = launch_start(dir, env);
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_TRUE(wait_for([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << c.language << " " << status;
        std::string err = read_file(dir / "stderr.txt");
        EXPECT_EQ(err.rfind(std::string("vemi: ") + c.hint, 0), 0u) << c.language << ": " << err;
        EXPECT_NE(err.find("VEMI_HOST=headless VEMI_SCRIPT="), std::string::npos) << c.language << ": " << err;
        EXPECT_EQ(read_file(dir / "stdout.txt"), "") << c.language;
    }
}

}  // namespace
