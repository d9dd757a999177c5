// vemi8: the magazine as a desktop program. Checks the installed files,
// makes or mends the reader's own magazine directory and runs start.exe in
// it. Started without a terminal (from the desktop), the run keeps its
// console in the window: the set-up dialogue and every message show there.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/installed_files.h"
#include "desktop/user_magazine.h"
#include "pc/pc.h"
#include "settings/port_settings.h"

namespace {

const char USAGE[] =
    "Usage: vemi8 [--setup] [--issue DIR]\n"
    "       vemi8 --help | --version\n"
    "\n"
    "Starts the magazine in your own magazine directory\n"
    "($XDG_DATA_HOME/vemi8/magazine, default ~/.local/share/vemi8/magazine).\n"
    "\n"
    "  --setup      ask the set-up questions again (start.exe /s)\n"
    "  --issue DIR  run the issue in DIR (vemi8txt.dat, vemi8.-6-, vemi8.-5-,\n"
    "               for example made with 'vemi-issue build')\n"
    "  --help       show this help\n"
    "  --version    show the version\n"
    "\n"
    "Settings of the port: $XDG_CONFIG_HOME/vemi8/vemi8.conf; see vemi8(1).\n";

constexpr int USAGE_STATUS = 2;
constexpr int FAILURE_STATUS = 1;

bool g_console_in_window = false;

// The text in code page 437 for the PC's screen: ASCII stays, anything else
// (a path in UTF-8) shows as '?'.
std::string for_the_screen(const std::string& text)
{
    std::string out;
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x80) ? c : '?';
    return out;
}

// The message goes to standard error and, with the console in the window,
// onto the PC's screen in the window, where it stays until a key or the
// window's close.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "vemi8: %s\n", message.c_str());
    std::fflush(stderr);
    if (g_console_in_window) {
        pc_boot();
        pc_print(for_the_screen("vemi8: " + message + "\n\nPress a key to close the window.\n").c_str());
    }
    std::exit(FAILURE_STATUS);
}

struct Options {
    bool setup = false;
    std::string issue_dir;
};

// False when the command line is wrong; the message is printed.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("vemi8 %s\n", VEMI_VERSION);
            std::exit(0);
        }
        if (arg == "--setup") {
            options.setup = true;
        } else if (arg == "--issue" && i + 1 < argc) {
            options.issue_dir = argv[++i];
        } else if (arg.rfind("--issue=", 0) == 0) {
            options.issue_dir = arg.substr(8);
        } else {
            std::fprintf(stderr, "vemi8: %s: %s\n%s", arg == "--issue" ? "--issue needs a folder" : "unknown argument",
                         arg.c_str(), USAGE);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options)) return USAGE_STATUS;

    // From the desktop there is no terminal to answer the dialogue on: the
    // run's console goes into the window, unless the settings say otherwise.
    std::string console = port_setting_choice("console", "auto", {"auto", "terminal", "window"});
    if (console == "auto" && !isatty(STDIN_FILENO)) {
        setenv("VEMI_CONSOLE", "window", 1);
        console = "window";
    }
    g_console_in_window = console == "window";

    const std::string installed_dir = installed_dir_of("/proc/self/exe", VEMI_INSTALLED_DIR);
    InstalledMagazine installed;
    std::string problem;
    if (!check_installed_magazine(installed_dir, installed, problem)) fail(problem);

    std::string issue_dir;
    if (!options.issue_dir.empty()) {
        char resolved[4096];
        if (realpath(options.issue_dir.c_str(), resolved) == nullptr)
            fail("the issue folder " + options.issue_dir + " cannot be opened: " + std::strerror(errno));
        issue_dir = resolved;
    }

    const std::string data_dir = user_data_dir();
    if (data_dir.empty()) fail("neither XDG_DATA_HOME nor HOME is set; there is no place for your magazine directory");
    const std::string user_dir = user_magazine_dir(data_dir, issue_dir);
    if (!prepare_user_magazine(installed, issue_dir, user_dir, problem)) fail(problem);

    if (chdir(user_dir.c_str()) != 0)
        fail("cannot enter the magazine directory " + user_dir + ": " + std::strerror(errno));
    const char* start_argv[] = {"start.exe", options.setup ? "/s" : nullptr, nullptr};
    std::fflush(nullptr);
    execv("./start.exe", const_cast<char* const*>(start_argv));
    fail("cannot start " + user_dir + "/start.exe: " + std::strerror(errno));
}
