#include "desktop/user_magazine.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>

#include "desktop/sha256.h"
#include "magtext/issue_format.h"
#include "settings/port_language.h"

const char* const ISSUE_DATA_FILES[3] = {TEXT_FILE_NAME, PICTURE_FILE_NAME, FONT_FILE_NAME};

namespace {

constexpr char LOCK_FILE[] = ".vemi8.lock";
constexpr char NEW_LINK_MARK[] = ".vemi8-new-";

std::string error_text()
{
    return std::strerror(errno);
}

// mkdir -p; false with a message naming the folder that failed.
bool make_dirs(const std::string& path, std::string& problem)
{
    for (std::size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (mkdir(part.c_str(), 0755) == 0 || errno == EEXIST) {
            struct stat st {};
            if (stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            problem = port_text_with("cannot make the magazine directory %s: %s is not a directory", {path, part});
            return false;
        }
        problem = port_text_with("cannot make the magazine directory %s: %s: %s", {path, part, error_text()});
        return false;
    }
    return true;
}

bool inside(const std::string& path, const std::string& dir)
{
    return path == dir
           || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

bool writable(const std::string& dir, std::string& problem)
{
    const std::string probe = dir + "/.vemi8-probe-" + std::to_string(getpid());
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        problem = port_text_with("cannot write in the magazine directory %s: %s", {dir, error_text()});
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

std::string link_target(const std::string& path)
{
    char buffer[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
    return n < 0 ? "" : std::string(buffer, static_cast<std::size_t>(n));
}

// `path` becomes a link to `target`, in one rename over whatever was there.
bool set_link(const std::string& dir, const std::string& name, const std::string& target, std::string& problem)
{
    const std::string path = dir + "/" + name;
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode) && link_target(path) == target) return true;
        if (S_ISDIR(st.st_mode)) {
            problem =
                "the magazine directory holds a folder " + path + " where the file " + name + " belongs; move it away";
            return false;
        }
    }
    const std::string fresh = dir + "/" + NEW_LINK_MARK + std::to_string(getpid()) + "-" + name;
    unlink(fresh.c_str());
    if (symlink(target.c_str(), fresh.c_str()) != 0 || rename(fresh.c_str(), path.c_str()) != 0) {
        problem = port_text_with("cannot link %s to %s: %s", {path, target, error_text()});
        unlink(fresh.c_str());
        return false;
    }
    return true;
}

// Links into the installed directory (or the issue's) that nothing expects any
// more, and new links that a start cut short left behind.
void remove_stale(const std::string& dir, const std::map<std::string, std::string>& expected,
                  const std::string& installed_dir, const std::string& issue_dir)
{
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    const std::string own_new = std::string(NEW_LINK_MARK) + std::to_string(getpid()) + "-";
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
        if (name.rfind(NEW_LINK_MARK, 0) == 0) {
            // Another vemi8 may be making its link right now; only its own
            // process's leftovers, or those of a process that is gone, go.
            const long pid = std::atol(name.c_str() + sizeof NEW_LINK_MARK - 1);
            if (name.rfind(own_new, 0) == 0 || (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
                unlink(path.c_str());
            continue;
        }
        if (expected.count(name) != 0) continue;
        const std::string target = link_target(path);
        if (inside(target, installed_dir) || (!issue_dir.empty() && inside(target, issue_dir))) unlink(path.c_str());
    }
    closedir(listing);
}

}  // namespace

std::string user_data_dir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/vemi8";
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return "";
    return std::string(home) + "/.local/share/vemi8";
}

std::string user_magazine_dir(const std::string& data_dir, const std::string& issue_dir)
{
    if (issue_dir.empty()) return data_dir + "/magazine";
    // One directory per issue: its name, and a digest of its path so that two
    // folders of the same name stay apart.
    std::string base = issue_dir.substr(issue_dir.find_last_of('/') + 1);
    std::string name;
    for (char c : base) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    if (name.size() > 40) name.resize(40);
    return data_dir + "/issues/" + name + "-" + sha256_of_bytes(issue_dir.data(), issue_dir.size()).substr(0, 12);
}

bool prepare_user_magazine(const InstalledMagazine& installed, const std::string& issue_dir,
                           const std::string& user_dir, std::string& problem)
{
    std::map<std::string, std::string> expected;
    for (const InstalledFile& file : installed.files) expected[file.name] = installed.dir + "/" + file.name;
    if (!issue_dir.empty()) {
        for (const char* data : ISSUE_DATA_FILES) {
            const std::string path = issue_dir + "/" + data;
            struct stat st {};
            if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
                problem = port_text_with(
                    "the issue file %s is missing (an issue is a folder of vemi8txt.dat, vemi8.-6- and vemi8.-5-)",
                    {path});
                return false;
            }
            expected[data] = path;
        }
    }
    for (const char* data : ISSUE_DATA_FILES) {
        if (expected.count(data) == 0) {
            problem = port_text_with("the installed file %s is missing; reinstall the magazine",
                                     {installed.dir + "/" + data});
            return false;
        }
    }

    if (!make_dirs(user_dir, problem)) return false;
    char resolved[PATH_MAX];
    if (realpath(user_dir.c_str(), resolved) == nullptr) {
        problem = port_text_with("cannot use the magazine directory %s: %s", {user_dir, error_text()});
        return false;
    }
    if (inside(resolved, installed.dir) || (!issue_dir.empty() && inside(resolved, issue_dir))) {
        problem = port_text_with(
            "the magazine directory %s lies inside the installed files (%s), which are never "
            "written; set XDG_DATA_HOME elsewhere",
            {user_dir, installed.dir});
        return false;
    }
    if (!writable(user_dir, problem)) return false;

    const std::string lock_path = user_dir + "/" + LOCK_FILE;
    int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0) {
        problem = port_text_with("cannot write in the magazine directory %s: %s", {user_dir, error_text()});
        return false;
    }
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    bool ok = true;
    for (const auto& [name, target] : expected) {
        if (!set_link(user_dir, name, target, problem)) {
            ok = false;
            break;
        }
    }
    if (ok) remove_stale(user_dir, expected, installed.dir, issue_dir);
    close(lock);  // the lock goes with it
    return ok;
}
