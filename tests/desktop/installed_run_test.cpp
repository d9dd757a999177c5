// The magazine as a reader installs and starts it: `cmake --install` into a
// staging folder (DESTDIR), the desktop files checked by the desktop's own
// validators, and the installed vemi8 started by the desktop entry's Exec
// line under Xvfb, with no terminal and a home of its own. The text screen
// is read from F12 screenshots, glyph by glyph against the ROM font.
//
// With VEMI8_INSTALLED_PREFIX set (the Debian package's test: /usr), the
// magazine installed there is started instead of a staged one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "desktop/sha256.h"
#include "hosts/sdl/run_end.h"
#include "pc/rom_font.h"
#include "tests/desktop/installation.h"
#include "tests/support/child_process.h"
#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/xvfb_session.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int WAIT_S = 40;  // generous: a sanitizer build on a busy machine
const char APP_ID[] = "de.vemi.MagSystem";

using desktop_test::Installation;
using desktop_test::installation;
using desktop_test::run;
using test_support::read_file;

using test_support::have_program;
using test_support::wait_for;
using test_support::XvfbSession;

// Every file and link below `root` with its kind, mode and content.
std::map<std::string, std::string> tree_of(const fs::path& root)
{
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        struct stat st {};
        if (lstat(e.path().c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode);
        if (S_ISREG(st.st_mode)) what += " " + sha256_of_file(e.path().string());
        if (S_ISLNK(st.st_mode)) what += " -> " + fs::read_symlink(e.path()).string();
        tree[fs::relative(e.path(), root).string()] = what;
    }
    return tree;
}

// The 80 x 25 text screen of a text mode screenshot (640 x 400, 8 x 16
// cells), each cell the code page 437 character whose ROM glyph it shows;
// '?' for a cell that is no glyph. Lines without their trailing blanks.
std::vector<std::string> text_screen(const StoredPng& shot)
{
    static const std::map<std::string, char> glyphs = [] {
        std::map<std::string, char> m;
        // Blank and look-alike glyphs: the first of these codes wins.
        std::vector<int> order;
        for (int c = 0x20; c < 0x7F; ++c) order.push_back(c);
        for (int c = 0x80; c < 0x100; ++c) order.push_back(c);
        for (int c = 0; c < 0x20; ++c) order.push_back(c);
        order.push_back(0x7F);
        for (int c : order)
            m.emplace(std::string(reinterpret_cast<const char*>(&rom_font_8x16[c * 16]), 16), static_cast<char>(c));
        return m;
    }();
    std::vector<std::string> lines;
    if (shot.width != 640 || shot.height != 400) return lines;
    for (uint32_t row = 0; row < 25; ++row) {
        std::string line;
        for (uint32_t col = 0; col < 80; ++col) {
            const uint8_t background = shot.at(col * 8, row * 16 + 15);  // no glyph of text reaches there alone
            std::string bits(16, '\0');
            for (uint32_t y = 0; y < 16; ++y)
                for (uint32_t x = 0; x < 8; ++x)
                    if (shot.at(col * 8 + x, row * 16 + y) != background) bits[y] |= static_cast<char>(0x80 >> x);
            auto it = glyphs.find(bits);
            line += it == glyphs.end() ? '?' : it->second;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(Installed, EveryPartIsWhereTheDesktopLooksAndPassesItsValidator)
{
    Installation& inst = installation();
    ASSERT_TRUE(inst.ok) << inst.problem;
    const fs::path& p = inst.prefix;
    for (const char* file :
         {"start.exe", "vemi8.exe", "vemintro.exe", "vemi8.-1-", "vemi8.-2-", "vemi8txt.dat", "vemi8.-5-", "vemi8.-6-",
          "vemi8.-3-", "vemi8.-4-", "vemi-host-sdl", "vemi-host-headless", "vemi-print", "files.sha256"})
        EXPECT_TRUE(fs::is_regular_file(p / "lib/vemi8" / file)) << file;
    for (const char* program : {"bin/vemi8", "bin/vemi-issue"})
        EXPECT_EQ(access((p / program).c_str(), X_OK), 0) << program;
#ifndef VEMI_SANITIZED_BUILD
    // No installed program knows the folders it was built in: it finds what
    // comes with it beside itself, never in a build tree. (A sanitizer
    // build, which is never packaged, names its sources in its reports: GCC
    // writes UndefinedBehaviorSanitizer's file names as the compiler saw
    // them, past -ffile-prefix-map.)
    for (const fs::path& file :
         {p / "bin/vemi8", p / "lib/vemi8/start.exe", p / "lib/vemi8/vemi8.exe", p / "lib/vemi8/vemi8.-1-",
          p / "lib/vemi8/vemi-host-sdl", p / "lib/vemi8/vemi-print"}) {
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find(VEMI_BUILD_DIR), std::string::npos) << file << " holds the build tree's path";
    }
#endif
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        const fs::path icon = p / "share/icons/hicolor" / size / "apps" / (std::string(APP_ID) + ".png");
        StoredPng png = read_stored_png(icon.string());
        EXPECT_TRUE(png.ok) << icon;
        EXPECT_EQ(std::to_string(png.width) + "x" + std::to_string(png.height), size) << icon;
    }
    for (const char* page :
         {"man1/vemi8.1.gz", "man1/vemi-issue.1.gz", "de/man1/vemi8.1.gz", "de/man1/vemi-issue.1.gz"}) {
        std::string out;
        // groff's warnings on the page (a bad macro, a line it cannot set).
        std::string source;
        ASSERT_EQ(run({"zcat", (p / "share/man" / page).string()}, &source), 0) << source;
        EXPECT_EQ(run({"groff", "-Kutf8", "-man", "-ww", "-z"}, &out, {}, source), 0) << out;
        EXPECT_EQ(out, "") << page;
    }

    const fs::path desktop = p / "share/applications" / (std::string(APP_ID) + ".desktop");
    const fs::path metainfo = p / "share/metainfo" / (std::string(APP_ID) + ".metainfo.xml");
    for (const char* tool : {"desktop-file-validate", "appstreamcli"})
        if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
    std::string out;
    EXPECT_EQ(run({"desktop-file-validate", desktop.string()}, &out), 0) << out;
    EXPECT_EQ(out, "") << "desktop-file-validate has hints";
    EXPECT_EQ(run({"appstreamcli", "validate", "--no-net", "--explain", metainfo.string()}, &out), 0) << out;
}

// The installed vemi8 under Xvfb, started as the desktop starts it.
struct DesktopStart : testing::Test {
    test_support::ScratchDir scratch{"desktop-home"};
    XvfbSession xvfb;
    fs::path home, data, config, user_dir;
    std::map<std::string, std::string> tree_before;
    pid_t run_pid = -1;
    int run_status = -1;
    std::string window;
    int shots = 0;

    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (!have_program(tool)) GTEST_SKIP() << tool << " is not installed";
        Installation& inst = installation();
        ASSERT_TRUE(inst.ok) << inst.problem;
        const fs::path& base = scratch.path();
        home = base / "home";
        data = base / "data";
        config = base / "config";
        fs::create_directories(home);
        user_dir = data / "vemi8/magazine";
        tree_before = tree_of(inst.prefix / "lib/vemi8");
        ASSERT_TRUE(xvfb.start()) << "Xvfb did not start";
    }

    void TearDown() override
    {
        if (run_pid > 0 && run_status < 0) {
            kill(-run_pid, SIGKILL);
            waitpid(run_pid, nullptr, 0);
        }
        xvfb.stop();
        if (HasFailure()) scratch.keep();
    }

    // The desktop entry's Exec line without its field codes.
    std::string exec_line()
    {
        std::ifstream in(installation().prefix / "share/applications" / (std::string(APP_ID) + ".desktop"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("Exec=", 0) != 0) continue;
            std::string exec = line.substr(5);
            for (std::size_t at = exec.find('%'); at != std::string::npos; at = exec.find('%')) exec.erase(at, 2);
            return exec;
        }
        return "";
    }

    // Started in a session of its own (no controlling terminal), standard
    // input from /dev/null, its output into a file, as a desktop does.
    void start_from_the_desktop()
    {
        const std::string exec = exec_line();
        ASSERT_FALSE(exec.empty()) << "the desktop entry has no Exec line";
        const std::string path = (installation().prefix / "bin").string() + ":/usr/bin:/bin";
        std::vector<std::string> env = {"PATH=" + path,
                                        "HOME=" + home.string(),
                                        "XDG_DATA_HOME=" + data.string(),
                                        "XDG_CONFIG_HOME=" + config.string(),
                                        "DISPLAY=" + xvfb.display,
                                        "VEMI_INTRO_PACE=0"};
        for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"})
            if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
        const char* lsan = std::getenv("LSAN_OPTIONS");
        env.push_back(std::string("LSAN_OPTIONS=") + (lsan != nullptr ? std::string(lsan) + ":" : "")
                      + "suppressions=" VEMI_LSAN_SUPPRESSIONS);
        const std::string output = (home.parent_path() / "output.txt").string();
        run_status = -1;
        window.clear();
        // The Exec line's words; the first is looked up on the run's PATH.
        std::vector<std::string> words;
        std::istringstream line(exec);
        for (std::string word; line >> word;) words.push_back(word);
        test_support::ChildSetup desktop_start;
        desktop_start.program = words.at(0);
        desktop_start.arguments.assign(words.begin() + 1, words.end());
        desktop_start.directory = home.string();
        desktop_start.environment = env;
        desktop_start.clean_environment = true;
        run_pid = test_support::start_in_background(desktop_start, output, output, true);
        ASSERT_GE(run_pid, 0);
        ASSERT_TRUE(wait_for([&] { return find_window() || ended(); }, WAIT_S)) << "no window; " << output_text();
        ASSERT_FALSE(window.empty()) << "the run ended without a window: " << output_text();
        // Without a window manager the keyboard follows the pointer.
        test_support::xdotool(xvfb.display, "mousemove --window " + window + " 100 100");
    }

    std::string output_text() { return read_file(home.parent_path() / "output.txt"); }

    bool find_window()
    {
        const std::string found = test_support::find_window(xvfb.display, "^VEMi-MaGSYSTEM");
        if (found.empty()) return false;
        window = found;
        return true;
    }
    void key(const char* name) { test_support::xdotool(xvfb.display, std::string("key ") + name); }

    bool ended()
    {
        if (run_status >= 0) return true;
        int status = 0;
        if (waitpid(run_pid, &status, WNOHANG) != run_pid) return false;
        run_status = status;
        return true;
    }

    // An F12 screenshot, written by the run into the home folder (the
    // reader has no pictures folder here).
    StoredPng screenshot()
    {
        StoredPng png = test_support::f12_screenshot(xvfb.display, home.string(), ++shots);
        EXPECT_TRUE(png.ok) << "F12 wrote no readable screenshot " << shots << " in " << home;
        return png;
    }

    // The text screen once it shows `text` (a screenshot every few tenths).
    std::string wait_for_text(const std::string& text)
    {
        std::string screen;
        wait_for(
            [&] {
                screen = joined(text_screen(screenshot()));
                return screen.find(text) != std::string::npos;
            },
            WAIT_S);
        EXPECT_NE(screen.find(text), std::string::npos) << "the window never showed \"" << text << "\"; it showed:\n"
                                                        << screen << output_text();
        return screen;
    }

    bool program_running(const char* name)
    {
        for (pid_t p : processes_below(run_pid, -1)) {
            std::string comm = read_file("/proc/" + std::to_string(p) + "/comm");
            if (comm == std::string(name) + "\n") return true;
        }
        return false;
    }

    // A screenshot once the next one shows the same.
    StoredPng settled_screenshot()
    {
        StoredPng last = screenshot();
        for (int i = 0; i < 100; ++i) {
            StoredPng now = screenshot();
            if (now.width == last.width && now.pixels == last.pixels) return now;
            last = now;
        }
        return last;
    }

    // The screen of a graphics mode `width` x `height` once a screenshot shows it.
    bool wait_for_mode(uint32_t width, uint32_t height)
    {
        return wait_for(
            [&] {
                StoredPng shot = screenshot();
                return shot.width == width && shot.height == height;
            },
            WAIT_S);
    }
};

TEST_F(DesktopStart, AsksInTheWindowPlaysTheIntroShowsTheMenuAndSaysGoodbyeThere)
{
#ifdef VEMI_PC_SINGLE_PROCESS
    // The test follows the run by its programs' processes; the installed
    // desktop program is the build with a process for each program.
    GTEST_SKIP() << "all programs of a run share one process in this build";
#endif
    start_from_the_desktop();
    if (HasFatalFailure()) return;

    // The three questions on the PC's text screen, answered by the window's keys.
    std::string screen = wait_for_text("Bitte w\x84hle dein Sounddevice:");
    EXPECT_NE(screen.find("5 kein Sound"), std::string::npos) << screen;
    key("1");
    wait_for_text(
        "W\x84hle Musikst\x81"
        "ck:");
    key("2");
    wait_for_text("Soll das Intro abgespielt werden? (j/n)");
    key("j");
    wait_for_text("rufe start.exe mit dem Parameter /s auf.");
    EXPECT_FALSE(fs::exists(user_dir / "vemi8.cfg")) << "saved before the closing note's key";
    key("Return");

    // The file holds intro flag, device and piece, in that order.
    ASSERT_TRUE(wait_for([&] { return read_file(user_dir / "vemi8.cfg") == "012"; }, WAIT_S))
        << "vemi8.cfg: \"" << read_file(user_dir / "vemi8.cfg") << "\"";
    EXPECT_TRUE(wait_for([&] { return program_running("vemintro.exe"); }, WAIT_S)) << "no intro";
    // The wandering square waits for a key, as a viewer gives it.
    const Clock::time_point end = Clock::now() + std::chrono::seconds(3 * WAIT_S);
    while (!program_running("vemi8.exe") && Clock::now() < end) {
        if (program_running("vemintro.exe")) key("x");  // a key that the menu ignores
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    ASSERT_TRUE(program_running("vemi8.exe")) << "no menu after the intro";
    EXPECT_TRUE(wait_for_mode(640, 480)) << "the menu's screen never came";

    // Escape: the title gives way to the list, and the list ends the menu.
    StoredPng title = settled_screenshot();
    key("Escape");
    wait_for([&] { return settled_screenshot().pixels != title.pixels; }, WAIT_S);
    if (screenshot().width == 640 && screenshot().height == 480) key("Escape");
    screen = wait_for_text("VEMi-MaGSYSTEM 2.0 vom Vemi-Team - System jetzt offline.");
    EXPECT_NE(screen.find("Diskmag-Creator erstellt worden? ;)"), std::string::npos) << screen;
    EXPECT_FALSE(ended()) << "the closing message did not wait for a key";
    key("Return");
    ASSERT_TRUE(wait_for([&] { return ended(); }, WAIT_S)) << "the run did not end after the key";
    EXPECT_TRUE(WIFEXITED(run_status) && WEXITSTATUS(run_status) == 0) << output_text();

    // A second start asks nothing: the intro comes straight away.
    start_from_the_desktop();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(wait_for([&] { return program_running("vemintro.exe"); }, WAIT_S)) << "no intro on the second start";
    EXPECT_EQ(read_file(user_dir / "vemi8.cfg"), "012");
    EXPECT_EQ(joined(text_screen(screenshot())).find("Sounddevice"), std::string::npos) << "asked again";
    test_support::run_tool(xvfb.display, {SDL_CLOSE_WINDOW, window});
    ASSERT_TRUE(wait_for([&] { return ended(); }, WAIT_S)) << "closing the window did not end the run";

    EXPECT_EQ(tree_of(installation().prefix / "lib/vemi8"), tree_before) << "the installed files were written";
    // What the run wrote is the reader's own, not a link into the installed tree.
    for (const fs::directory_entry& e : fs::directory_iterator(user_dir)) {
        const std::string name = e.path().filename().string();
        if (name == "vemi8.cfg" || name.rfind("vemi0", 0) == 0) {
            EXPECT_FALSE(fs::is_symlink(e.path())) << e.path();
        }
    }
}

TEST_F(DesktopStart, AMagazineDirectoryThatCannotBeMadeIsNamedInTheWindow)
{
    // A file where the per-user folder belongs.
    fs::create_directories(data);
    std::ofstream(data / "vemi8") << "not a folder";
    start_from_the_desktop();
    if (HasFatalFailure()) return;
    user_dir = home;  // where the run was started
    wait_for_text("vemi8: cannot make the magazine directory");
    const std::string out = output_text();
    EXPECT_NE(out.find("vemi8: cannot make the magazine directory"), std::string::npos) << out;
    EXPECT_FALSE(ended()) << "the message did not stay in the window";
    key("Return");
    ASSERT_TRUE(wait_for([&] { return ended(); }, WAIT_S)) << "a key did not end it";
    EXPECT_TRUE(WIFEXITED(run_status) && WEXITSTATUS(run_status) == 1) << out;
    EXPECT_EQ(tree_of(installation().prefix / "lib/vemi8"), tree_before);
}

}  // namespace
