// The window as its reader sees it, on a private Xvfb: start.exe of a
// magazine directory (no intro, no sound) with the real SDL host, the menu's
// list shown, driven through XTest and read back from the window's pixels
// (XShmGetImage), the way a person at the screen would notice it.
//
//   vemi_window_bench MAGAZINE_DIR latency [TURNS]
//   vemi_window_bench MAGAZINE_DIR reader [TURNS]
//     Turns pages (Page Down, Page Up) in the menu's list, or in a long
//     article of the reader, as a person does: each key is pressed at a
//     random moment and held for a random 20 to 80 ms, so it is let go at
//     any phase of the display's refresh and of the PC's 70 Hz retrace. Each
//     turn is timed from the key's release to the first capture that shows
//     the complete new page. Every capture that is neither the page before
//     nor the complete new one is a torn frame (a picture on screen that
//     mixes the two pages or shows one half drawn); the bench counts them
//     and the turns that showed one.
//   vemi_window_bench MAGAZINE_DIR mouse [SECONDS]
//     Moves the pointer over the window all the time (a motion event every
//     4 ms) and prints the CPU share of one core of the menu and the host.
//   vemi_window_bench MAGAZINE_DIR rest [SECONDS]
//     The same with nothing happening.
//   vemi_window_bench MAGAZINE_DIR hold [SECONDS]
//     The same with Page Down held down all the time (the menu waits for
//     its release, as it does after every key), then let go.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double FRAME_MS = 1000.0 / 70.0;
constexpr double HOLD_MIN_MS = 20.0;
constexpr double HOLD_MAX_MS = 80.0;
// The menu's list row of a long article of the demo issue (CHRONIK1, row 20
// of the first page), in window pixels at 640 x 480: the driver's y is the
// display start 191 plus the window's y, the list starts at 271, 16 lines a row.
constexpr int ARTICLE_ROW_X = 300;
constexpr int ARTICLE_ROW_Y = 271 + 20 * 16 + 8 - 191;

double ms_since(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}
void sleep_ms(double ms)
{
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
}

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "vemi_window_bench: %s\n", what.c_str());
    std::exit(1);
}

struct Run {
    pid_t xvfb = -1;
    pid_t start = -1;
    fs::path dir;
    Display* display = nullptr;
    Window window = 0;
    XImage* image = nullptr;
    XShmSegmentInfo shm{};
    int width = 0, height = 0;

    ~Run()
    {
        if (image != nullptr) {
            XShmDetach(display, &shm);
            XDestroyImage(image);
            shmdt(shm.shmaddr);
        }
        if (display != nullptr) XCloseDisplay(display);
        if (start > 0) kill(-start, SIGKILL);
        if (xvfb > 0) kill(xvfb, SIGTERM);
        if (start > 0) waitpid(start, nullptr, 0);
        if (xvfb > 0) waitpid(xvfb, nullptr, 0);
        if (!dir.empty()) fs::remove_all(dir);
    }
};

pid_t spawn(const std::vector<std::string>& args, const std::string& cwd, bool own_group)
{
    pid_t pid = fork();
    if (pid != 0) return pid;
    if (own_group) setsid();
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// A screen just larger than the window's 640 x 480, so the window opens at that size.
void start_xvfb(Run& run)
{
    std::mt19937 random(static_cast<unsigned>(getpid()));
    for (int attempt = 0; attempt < 5 && run.display == nullptr; ++attempt) {
        std::string name = ":" + std::to_string(300 + random() % 400);
        run.xvfb = spawn({"Xvfb", name, "-screen", "0", "800x600x24", "-nolisten", "tcp"}, "", false);
        for (int i = 0; i < 100 && run.display == nullptr; ++i) {
            sleep_ms(50);
            run.display = XOpenDisplay(name.c_str());
        }
        if (run.display != nullptr) {
            setenv("DISPLAY", name.c_str(), 1);
        } else {
            kill(run.xvfb, SIGTERM);
            waitpid(run.xvfb, nullptr, 0);
            run.xvfb = -1;
        }
    }
    if (run.display == nullptr) fail("cannot start Xvfb");
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(run.display, &event_base, &error_base, &major, &minor)) fail("Xvfb has no XTest");
    if (!XShmQueryExtension(run.display)) fail("Xvfb has no MIT-SHM");
}

Window find_window(Display* d)
{
    Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, root, &root, &parent, &children, &count) == 0) return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) != 0 && name != nullptr) {
            if (std::strncmp(name, "VEMi-MaGSYSTEM", 14) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

void start_magazine(Run& run, const std::string& magazine)
{
    run.dir = fs::temp_directory_path() / ("vemi_window_bench_" + std::to_string(getpid()));
    fs::remove_all(run.dir);
    fs::create_directories(run.dir);
    for (const fs::directory_entry& e : fs::directory_iterator(magazine))
        if (e.is_regular_file()) fs::copy_file(e.path(), run.dir / e.path().filename());
    std::ofstream(run.dir / "vemi8.cfg", std::ios::binary) << "151";  // no intro, no sound
    unsetenv("VEMI_HOST");
    unsetenv("VEMI_SCRIPT");
    run.start = spawn({"./start.exe"}, run.dir.string(), true);
    const Clock::time_point t = Clock::now();
    while ((run.window = find_window(run.display)) == 0) {
        if (ms_since(t) > 30000) fail("the window did not open");
        sleep_ms(20);
    }
    XWindowAttributes a{};
    for (;;) {
        XGetWindowAttributes(run.display, run.window, &a);
        if (a.map_state == IsViewable && a.width > 0) break;
        if (ms_since(t) > 30000) fail("the window was not mapped");
        sleep_ms(20);
    }
    run.width = a.width;
    run.height = a.height;
    run.image = XShmCreateImage(run.display, a.visual, static_cast<unsigned>(a.depth), ZPixmap, nullptr, &run.shm,
                                static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    run.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(run.image->bytes_per_line) * a.height, IPC_CREAT | 0600);
    run.shm.shmaddr = run.image->data = static_cast<char*>(shmat(run.shm.shmid, nullptr, 0));
    run.shm.readOnly = False;
    XShmAttach(run.display, &run.shm);
    shmctl(run.shm.shmid, IPC_RMID, nullptr);
}

using Pixels = std::vector<char>;

Pixels capture(Run& run)
{
    XShmGetImage(run.display, run.window, run.image, 0, 0, AllPlanes);
    return Pixels(run.image->data, run.image->data + static_cast<size_t>(run.image->bytes_per_line) * run.height);
}

bool capture_equals(Run& run, const Pixels& p)
{
    XShmGetImage(run.display, run.window, run.image, 0, 0, AllPlanes);
    return std::memcmp(run.image->data, p.data(), p.size()) == 0;
}

// The window's pixels once they stayed the same for `quiet_ms`.
Pixels wait_stable(Run& run, double quiet_ms)
{
    Pixels last = capture(run);
    Clock::time_point changed = Clock::now();
    const Clock::time_point t = changed;
    while (ms_since(changed) < quiet_ms) {
        if (ms_since(t) > 20000) fail("the window did not come to rest");
        sleep_ms(5);
        if (!capture_equals(run, last)) {
            last = capture(run);
            changed = Clock::now();
        }
    }
    return last;
}

void key(Run& run, KeySym sym, bool down)
{
    XTestFakeKeyEvent(run.display, XKeysymToKeycode(run.display, sym), down ? True : False, CurrentTime);
    XFlush(run.display);
}

void press(Run& run, KeySym sym)
{
    key(run, sym, true);
    sleep_ms(50);
    key(run, sym, false);
}

// The menu's list, with the two pages Page Down and Page Up turn between.
void open_list(Run& run)
{
    wait_stable(run, 1000);
    XTestFakeMotionEvent(run.display, -1, 0, 0, CurrentTime);  // the pointer off the window
    press(run, XK_space);                                      // past the title screen
    wait_stable(run, 1000);
}

double percentile(const std::vector<double>& sorted, int p)
{
    return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(p) / 100)];
}

// From the menu's list into the reader with the long article, the pointer
// then off the window again.
void open_article(Run& run)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), ARTICLE_ROW_X, ARTICLE_ROW_Y, &x, &y,
                          &child);
    XTestFakeMotionEvent(run.display, -1, x, y, CurrentTime);
    XFlush(run.display);
    sleep_ms(100);
    const Pixels menu = capture(run);
    XTestFakeButtonEvent(run.display, 1, True, CurrentTime);
    XFlush(run.display);
    sleep_ms(50);
    XTestFakeButtonEvent(run.display, 1, False, CurrentTime);
    XTestFakeMotionEvent(run.display, -1, 0, 0, CurrentTime);
    XFlush(run.display);
    const Clock::time_point t = Clock::now();
    while (capture_equals(run, menu)) {
        if (ms_since(t) > 10000) fail("the article did not open");
        sleep_ms(20);
    }
    wait_stable(run, 1500);
}

int latency(Run& run, int turns, const char* where)
{
    press(run, XK_Next);
    const Pixels second = wait_stable(run, 500);
    press(run, XK_Prior);
    const Pixels first = wait_stable(run, 500);
    if (first == second) fail("Page Down did not turn the page");

    std::mt19937 random(12345);
    std::uniform_real_distribution<double> phase(0.0, FRAME_MS);
    std::uniform_real_distribution<double> hold(HOLD_MIN_MS, HOLD_MAX_MS);
    std::vector<double> latencies;
    int torn_turns = 0, torn_frames = 0, later_than_a_frame = 0;
    for (int i = 0; i < turns; ++i) {
        const bool forward = i % 2 == 0;
        const Pixels& before = forward ? first : second;
        const Pixels& after = forward ? second : first;
        sleep_ms(phase(random));
        key(run, forward ? XK_Next : XK_Prior, true);
        sleep_ms(hold(random));
        key(run, forward ? XK_Next : XK_Prior, false);
        const Clock::time_point released = Clock::now();
        int torn = 0;
        Pixels last_torn;
        double ms = -1;
        while (ms_since(released) < 2000) {
            XShmGetImage(run.display, run.window, run.image, 0, 0, AllPlanes);
            const double at = ms_since(released);
            if (std::memcmp(run.image->data, after.data(), after.size()) == 0) {
                ms = at;
                break;
            }
            // The same torn picture captured again is the same frame.
            if (std::memcmp(run.image->data, before.data(), before.size()) != 0
                && (last_torn.empty() || std::memcmp(run.image->data, last_torn.data(), last_torn.size()) != 0)) {
                ++torn;
                last_torn.assign(run.image->data, run.image->data + after.size());
            }
        }
        if (ms < 0) fail("a page turn never reached the screen");
        latencies.push_back(ms);
        if (torn > 0) ++torn_turns;
        torn_frames += torn;
        if (ms > FRAME_MS) ++later_than_a_frame;
        sleep_ms(150);  // at rest again
    }
    std::sort(latencies.begin(), latencies.end());
    std::printf(
        "%s: key held %.0f-%.0f ms, release to the complete page in the window, %d turns: median %.2f ms, "
        "95th %.2f ms, max %.2f ms\n",
        where, HOLD_MIN_MS, HOLD_MAX_MS, turns, percentile(latencies, 50), percentile(latencies, 95), latencies.back());
    std::printf("%s: turns longer than one retrace (%.2f ms): %d of %d; torn frames on screen: %d, in %d of %d turns\n",
                where, FRAME_MS, later_than_a_frame, turns, torn_frames, torn_turns, turns);
    return 0;
}

std::vector<pid_t> children_of(pid_t pid)
{
    std::vector<pid_t> found;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "children");
        for (pid_t child; in >> child;) found.push_back(child);
    }
    return found;
}

// Context switches of all the threads of a process so far: each is a wake-up.
long wake_ups(pid_t pid)
{
    long total = 0;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task")) {
        std::ifstream in(task.path() / "status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                total += std::atol(line.substr(line.find(':') + 1).c_str());
    }
    return total;
}

std::string comm(pid_t pid)
{
    std::string name;
    std::getline(std::ifstream("/proc/" + std::to_string(pid) + "/comm"), name);
    return name;
}

long cpu_ticks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

enum class Activity { rest, mouse, key_held };

int cpu_share(Run& run, double seconds, Activity activity)
{
    const bool moving = activity == Activity::mouse;
    pid_t menu = 0, host = 0;
    for (pid_t child : children_of(run.start)) {
        const std::string name = comm(child);
        if (name == "vemi8.exe")
            menu = child;
        else if (name == "vemi-host-sdl" || name == "start.exe")
            host = child;  // a forked host keeps the creator's name
    }
    if (menu == 0 || host == 0) fail("the menu or the host was not found");
    if (activity == Activity::key_held) key(run, XK_Next, true);
    const long menu0 = cpu_ticks(menu), host0 = cpu_ticks(host);
    const long menu_wakes0 = wake_ups(menu), host_wakes0 = wake_ups(host);
    const Clock::time_point t = Clock::now();
    int x = run.width / 4, step = 3;
    while (ms_since(t) < seconds * 1000) {
        if (moving) {
            x += step;
            if (x < run.width / 4 || x > run.width * 3 / 4) step = -step;
            int wx = 0, wy = 0;
            Window child = 0;
            XTranslateCoordinates(run.display, run.window, DefaultRootWindow(run.display), x, run.height / 2, &wx, &wy,
                                  &child);
            XTestFakeMotionEvent(run.display, -1, wx, wy, CurrentTime);
            XFlush(run.display);
            sleep_ms(4);
        } else {
            sleep_ms(100);
        }
    }
    const double elapsed = ms_since(t) / 1000;
    const long menu_ticks = cpu_ticks(menu) - menu0, host_ticks = cpu_ticks(host) - host0;
    const long menu_wakes = wake_ups(menu) - menu_wakes0, host_wakes = wake_ups(host) - host_wakes0;
    if (activity == Activity::key_held) key(run, XK_Next, false);
    const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
    const char* what = activity == Activity::mouse      ? "mouse moving (a motion every 4 ms)"
                       : activity == Activity::key_held ? "Page Down held"
                                                        : "at rest";
    std::printf(
        "%s %.1f s: menu %.2f %% of a core, %.0f wake-ups a second; host %.2f %% of a core, %.0f wake-ups a "
        "second\n",
        what, elapsed, 100.0 * static_cast<double>(menu_ticks) / hz / elapsed,
        static_cast<double>(menu_wakes) / elapsed, 100.0 * static_cast<double>(host_ticks) / hz / elapsed,
        static_cast<double>(host_wakes) / elapsed);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: vemi_window_bench MAGAZINE_DIR latency [TURNS] | reader [TURNS] | mouse [SECONDS] | "
                     "rest [SECONDS] | hold [SECONDS]\n");
        return 2;
    }
    const std::string magazine = fs::absolute(argv[1]).string();
    const std::string mode = argv[2];
    if (mode != "latency" && mode != "reader" && mode != "mouse" && mode != "rest" && mode != "hold")
        fail("unknown mode " + mode);
    Run run;
    start_xvfb(run);
    start_magazine(run, magazine);
    open_list(run);
    const int turns = argc > 3 ? std::max(2, std::atoi(argv[3])) : 100;
    if (mode == "latency") return latency(run, turns, "menu");
    if (mode == "reader") {
        open_article(run);
        return latency(run, turns, "reader");
    }
    const double seconds = argc > 3 ? std::atof(argv[3]) : 10.0;
    return cpu_share(run, seconds,
                     mode == "mouse"  ? Activity::mouse
                     : mode == "hold" ? Activity::key_held
                                      : Activity::rest);
}
