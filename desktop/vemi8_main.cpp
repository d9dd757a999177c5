// vemi8: the magazine as a desktop program. Checks the installed files,
// makes or mends the reader's own magazine directory and runs start.exe in
// it. Started without a terminal (from the desktop), the run keeps its
// console in the window: the set-up dialogue and every message show there.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "desktop/installed_files.h"
#include "desktop/issue_files.h"
#include "desktop/issue_open.h"
#include "desktop/screen_text.h"
#include "desktop/shelf.h"
#include "desktop/shelf_screen.h"
#include "desktop/user_magazine.h"
#include "pc/internal.h"
#include "pc/pc.h"
#include "settings/port_language.h"
#include "settings/port_settings.h"

namespace {

// The help, in the reader's language.
const char* usage()
{
    return port_text(
        "Usage: vemi8 [--setup] [--issue] [DIR|FILE]\n"
        "       vemi8 --list | --forget NAME\n"
        "       vemi8 --help | --version\n"
        "\n"
        "Starts the magazine in your own magazine directory\n"
        "($XDG_DATA_HOME/vemi8/magazine, default ~/.local/share/vemi8/magazine).\n"
        "With more than one issue on the shelf, the shelf comes first.\n"
        "\n"
        "  --setup       ask the set-up questions again (start.exe /s)\n"
        "  --issue DIR   run the issue in DIR (vemi8txt.dat, vemi8.-6-, vemi8.-5-\n"
        "                in any case, for example made with 'vemi-issue build')\n"
        "  --issue FILE  run the issue in an archive (ZIP, LHA/LZH, tar, 7z, ...)\n"
        "                or a diskette image (.img, .ima); it is unpacked into\n"
        "                its own magazine directory and put on the shelf\n"
        "  --list        list the issues on the shelf\n"
        "  --forget NAME take the issue NAME off the shelf\n"
        "  --help       show this help\n"
        "  --version    show the version\n"
        "\n"
        "Settings of the port: $XDG_CONFIG_HOME/vemi8/vemi8.conf; see vemi8(1).\n");
}

constexpr int USAGE_STATUS = 2;
constexpr int FAILURE_STATUS = 1;

bool g_console_in_window = false;
// The installed programs' folder: the window of a message takes its host
// from there, beside the installed programs, as this command lives in bin/.
std::string g_installed_dir;

// The message goes to standard error and, with the console in the window,
// onto the PC's screen in the window, where it stays, as the run's last
// text, until a key or the window's close.
[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "vemi8: %s\n", message.c_str());
    std::fflush(stderr);
    if (g_console_in_window) {
        if (!g_installed_dir.empty()) setenv(HOST_DIR_VARIABLE, g_installed_dir.c_str(), 1);
        pc_boot();
        pc_print((for_the_screen("vemi8: " + message) + "\n").c_str());  // held at the end, with the window's hint
    }
    std::exit(FAILURE_STATUS);
}

// The installed issue's name on the shelf.
constexpr char INSTALLED_ISSUE_NAME[] = "vemi8";
constexpr char SETTINGS_FILE[] = "vemi8.cfg";
// vemi8.cfg holds three bytes; anything larger is not one to share.
constexpr std::size_t SETTINGS_LIMIT = 64;

int list_shelf(const std::vector<ShelfEntry>& shelf)
{
    if (shelf.empty()) std::printf("vemi8: %s\n", port_text("the shelf is empty"));
    for (const ShelfEntry& e : shelf) {
        const time_t when = static_cast<time_t>(e.last_read);
        tm local{};
        char date[32] = "?";
        if (localtime_r(&when, &local) != nullptr) strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
        std::printf("%s\t%s\t%s\n", e.name.c_str(), date,
                    e.source.empty() ? port_text("(installed)") : e.source.c_str());
    }
    return 0;
}

// An issue named on the command line or kept on the shelf. When an archive
// on the shelf is gone, what was unpacked from it last time is read.
bool open_shelved_or_named(const std::string& data_dir, const std::string& source, OpenedIssue& issue,
                           std::string& problem)
{
    const std::string shelved_dir = issue.magazine_dir;
    if (open_issue_source(data_dir, source, issue, problem)) return true;
    if (shelved_dir.empty()) return false;
    IssueFolder folder;
    std::string unused;
    const std::string unpacked = shelved_dir + "/" + UNPACKED_FOLDER;
    if (!find_issue_files(unpacked, folder, unused)) return false;
    issue = OpenedIssue{issue_name_of(source, true), source, shelved_dir, unpacked};
    return true;
}

// The bytes of a plain vemi8.cfg, never waiting on a FIFO; false otherwise.
bool read_settings(const std::string& path, std::string& bytes)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char buffer[SETTINGS_LIMIT];
    ssize_t n = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= SETTINGS_LIMIT)
        n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n < 0) return false;
    bytes.assign(buffer, static_cast<std::size_t>(n));
    return true;
}

// The set-up answers are asked once for every issue: a magazine directory
// without vemi8.cfg gets the issue's own, where it brings one, or else the
// answers given last in any other issue's directory.
void share_set_up_answers(const std::vector<ShelfEntry>& shelf, const OpenedIssue& issue)
{
    const std::string target = issue.magazine_dir + "/" + SETTINGS_FILE;
    struct stat st {};
    if (lstat(target.c_str(), &st) == 0) return;
    std::string bytes;
    bool found = false;
    if (!issue.issue_dir.empty()) {
        // vemi8.cfg in any case, as DOS would have found it.
        const std::string lower = issue.issue_dir + "/" + SETTINGS_FILE;
        found = read_settings(lower, bytes) || read_settings(issue.issue_dir + "/VEMI8.CFG", bytes);
    }
    if (!found) {
        std::vector<std::string> dirs;
        for (const ShelfEntry& e : shelf) dirs.push_back(e.magazine_dir);
        dirs.push_back(user_magazine_dir(user_data_dir(), ""));
        timespec newest{};
        for (const std::string& dir : dirs) {
            const std::string path = dir + "/" + SETTINGS_FILE;
            struct stat other {};
            std::string candidate;
            if (dir == issue.magazine_dir || stat(path.c_str(), &other) != 0) continue;
            const bool newer = other.st_mtim.tv_sec > newest.tv_sec
                               || (other.st_mtim.tv_sec == newest.tv_sec && other.st_mtim.tv_nsec > newest.tv_nsec);
            if (newer && read_settings(path, candidate)) {
                bytes = candidate;
                newest = other.st_mtim;
                found = true;
            }
        }
    }
    if (!found) return;
    // Written beside it and linked into place, so that answers that a run
    // has written meanwhile are never replaced.
    const std::string fresh = target + ".shared-" + std::to_string(getpid());
    const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    // A vemi8.cfg that a run has written meanwhile stays (EEXIST); the run
    // then asks its questions, which is all that is lost otherwise.
    if (written && link(fresh.c_str(), target.c_str()) != 0 && errno != EEXIST)
        std::fprintf(
            stderr, "vemi8: %s\n",
            port_text_with("the set-up answers are not shared into %s: %s", {target, std::strerror(errno)}).c_str());
    unlink(fresh.c_str());
}

struct Options {
    bool setup = false;
    bool list = false;
    std::string issue;   // a folder, archive or image
    std::string forget;  // a name on the shelf
};

// False when the command line is wrong; the message is printed.
bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage(), stdout);
            std::exit(0);
        }
        if (arg == "--version") {
            std::printf("vemi8 %s\n", VEMI_VERSION);
            std::exit(0);
        }
        if (arg == "--setup") {
            options.setup = true;
        } else if (arg == "--list") {
            options.list = true;
        } else if (arg == "--issue" && i + 1 < argc) {
            options.issue = argv[++i];
        } else if (arg.rfind("--issue=", 0) == 0) {
            options.issue = arg.substr(8);
        } else if (arg == "--forget" && i + 1 < argc) {
            options.forget = argv[++i];
        } else if (!arg.empty() && arg[0] != '-' && options.issue.empty()) {
            // The desktop's "open with": the file or folder alone.
            options.issue = arg;
        } else {
            const char* what = arg == "--issue"    ? port_text("--issue needs a folder or file")
                               : arg == "--forget" ? port_text("--forget needs a name")
                                                   : port_text("unknown argument");
            std::fprintf(stderr, "vemi8: %s: %s\n%s", what, arg.c_str(), usage());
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
    g_installed_dir = installed_dir;
    InstalledMagazine installed;
    std::string problem;
    if (!check_installed_magazine(installed_dir, installed, problem)) fail(problem);

    const std::string data_dir = user_data_dir();
    if (data_dir.empty())
        fail(port_text("neither XDG_DATA_HOME nor HOME is set; there is no place for your magazine directory"));
    const std::string shelf_path = shelf_file(data_dir);
    std::vector<ShelfEntry> shelf;
    if (!read_shelf(shelf_path, shelf, problem)) fail(problem);
    if (options.list) return list_shelf(shelf);
    if (!options.forget.empty()) {
        if (!unshelve(shelf, options.forget))
            fail(port_text_with("no issue called %s is on the shelf (vemi8 --list)", {options.forget}));
        if (!write_shelf(shelf_path, shelf, problem)) fail(problem);
        std::printf("vemi8: %s\n",
                    port_text_with("%s is off the shelf; its magazine directory stays", {options.forget}).c_str());
        return 0;
    }

    // Which issue: the one named, the one chosen from the shelf, or the
    // installed one.
    bool pc_booted = false;
    OpenedIssue issue;
    std::string issue_source = options.issue;
    if (issue_source.empty() && shelf.size() > 1) {
        pc_boot();
        pc_booted = true;
        const int chosen = choose_from_shelf(shelf, g_console_in_window);
        if (chosen < 0) return 0;
        issue_source = shelf[static_cast<std::size_t>(chosen)].source;
        issue.magazine_dir = shelf[static_cast<std::size_t>(chosen)].magazine_dir;
    }
    if (!issue_source.empty()) {
        if (!open_shelved_or_named(data_dir, issue_source, issue, problem)) fail(problem);
    } else {
        issue = OpenedIssue{INSTALLED_ISSUE_NAME, "", user_magazine_dir(data_dir, ""), ""};
    }
    // The window's title names an issue other than the installed one.
    if (!issue.source.empty()) setenv("VEMI_ISSUE_NAME", issue.name.c_str(), 1);
    const std::string& user_dir = issue.magazine_dir;
    if (!prepare_user_magazine(installed, issue.issue_dir, user_dir, problem)) fail(problem);
    share_set_up_answers(shelf, issue);

    shelve(shelf, ShelfEntry{issue.name, issue.source, issue.magazine_dir, static_cast<int64_t>(std::time(nullptr))});
    if (!write_shelf(shelf_path, shelf, problem)) std::fprintf(stderr, "vemi8: %s\n", problem.c_str());

    if (chdir(user_dir.c_str()) != 0)
        fail(port_text_with("cannot enter the magazine directory %s: %s", {user_dir, std::strerror(errno)}));
    const char* start_argv[] = {"start.exe", options.setup ? "/s" : nullptr, nullptr};
    std::fflush(nullptr);
    // After the shelf the run has its PC and window already: start.exe runs
    // on them, as the programs start one another.
    if (pc_booted) {
        const int status = pc_exec("start.exe", start_argv);
        if (pc_exec_error() != 0) fail(port_text_with("cannot start %s/start.exe", {user_dir}));
        return status;
    }
    execv("./start.exe", const_cast<char* const*>(start_argv));
    fail(port_text_with("cannot start %s/start.exe: %s", {user_dir, std::strerror(errno)}));
}
