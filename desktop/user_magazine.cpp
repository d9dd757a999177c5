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
#include <set>
#include <sstream>

#include "desktop/issue_files.h"
#include "desktop/sha256.h"
#include "files/plain_file.h"
#include "magtext/issue_format.h"
#include "pc/internal.h"
#include "settings/port_language.h"

// The extern declaration in the header gives this const array external linkage; without it the
// array would be local to this source.
const char* const ISSUE_DATA_FILES[3] = {TEXT_FILE_NAME, PICTURE_FILE_NAME, FONT_FILE_NAME};

namespace {

constexpr char LOCK_FILE[] = ".vemi8.lock";
constexpr char NEW_LINK_MARK[] = ".vemi8-new-";
constexpr char PROBE_MARK[] = ".vemi8-probe-";
// The names of the links this command made, one a line: mending removes
// only those, never a link the reader made himself.
constexpr char LINKS_LIST[] = ".vemi8-links";
constexpr uint64_t LINKS_LIST_LIMIT = 256 * 1024;
// The settings file's temporary names (NAME.PID.N.HEX, as the PC writes
// files whole) that a killed start.exe left.
constexpr char SETTINGS_FILE[] = "vemi8.cfg";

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

// The slash after the prefix matters: /lib/vemi8-old starts with /lib/vemi8 but does not lie
// inside it. Both paths are compared as text, so they must already be resolved.
bool inside(const std::string& path, const std::string& dir)
{
    return path == dir
           || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}

// The path with every link of the part that exists resolved and the rest
// (not made yet) appended, so that where a directory would land is known
// before anything is made.
std::string resolved_ahead(const std::string& path)
{
    std::string existing = path;
    std::string rest;
    char resolved[PATH_MAX];
    for (;;) {
        if (realpath(existing.c_str(), resolved) != nullptr) {
            std::string whole = resolved;
            if (!rest.empty()) whole += (whole == "/" ? "" : "/") + rest;
            return whole;
        }
        const std::size_t slash = existing.find_last_of('/');
        if (slash == std::string::npos || existing.empty()) return path;
        const std::string last = existing.substr(slash + 1);
        if (last == "..") return path;  // not resolvable by name alone; the check after making holds
        if (!last.empty() && last != ".") rest = rest.empty() ? last : last + "/" + rest;
        existing = slash == 0 ? "/" : existing.substr(0, slash);
    }
}

bool process_gone(long pid)
{
    return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

bool writable(const std::string& dir, std::string& problem)
{
    const std::string probe = dir + "/" + PROBE_MARK + std::to_string(getpid());
    int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        problem = port_text_with("cannot write in the magazine directory %s: %s", {dir, error_text()});
        return false;
    }
    close(fd);
    unlink(probe.c_str());
    return true;
}

// readlink adds no closing zero, so the string is built from the returned length. Empty when the
// path is no link or cannot be read.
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
            problem = port_text_with("the magazine directory holds a folder %s where the file %s belongs; move it away",
                                     {path, name});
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

std::set<std::string> links_made(const std::string& dir)
{
    std::set<std::string> names;
    std::string contents;
    int error = 0;
    if (!read_plain_file(dir + "/" + LINKS_LIST, LINKS_LIST_LIMIT, contents, error)) return names;
    std::istringstream in(contents);
    std::string name;
    while (std::getline(in, name))
        if (!name.empty() && name.find('/') == std::string::npos) names.insert(name);
    return names;
}

// The list of the links made, written whole (through a file of its own,
// made exclusively, renamed over the old list).
bool keep_links_made(const std::string& dir, const std::map<std::string, std::string>& expected, std::string& problem)
{
    std::string text;
    for (const auto& entry : expected) text += entry.first + "\n";
    const std::string list = dir + "/" + LINKS_LIST;
    errno = 0;
    if (pc_write_file_whole(list.c_str(), text.data(), text.size()) == 1) return true;
    problem = port_text_with("cannot write %s: %s", {list, std::strerror(errno != 0 ? errno : EIO)});
    return false;
}

// Links this command made that nothing expects any more (they still lead
// into the installed directory or the issue's), new links and probes that a
// start cut short left behind, and the settings file's temporary names of a
// program that was killed while writing it.
void remove_stale(const std::string& dir, const std::map<std::string, std::string>& expected,
                  const std::set<std::string>& made, const std::string& installed_dir, const std::string& issue_dir)
{
    remove_dead_temporaries(dir + "/" + SETTINGS_FILE);
    remove_dead_temporaries(dir + "/" + LINKS_LIST);
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return;
    const std::string own_new = std::string(NEW_LINK_MARK) + std::to_string(getpid()) + "-";
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0) continue;
        if (S_ISREG(st.st_mode)) {
            if (name.rfind(PROBE_MARK, 0) == 0 && process_gone(std::atol(name.c_str() + sizeof PROBE_MARK - 1)))
                unlink(path.c_str());
            continue;
        }
        if (!S_ISLNK(st.st_mode)) continue;
        if (name.rfind(NEW_LINK_MARK, 0) == 0) {
            // Another vemi8 may be making its link right now; only its own
            // process's leftovers, or those of a process that is gone, go.
            const long pid = std::atol(name.c_str() + sizeof NEW_LINK_MARK - 1);
            if (name.rfind(own_new, 0) == 0 || process_gone(pid)) unlink(path.c_str());
            continue;
        }
        if (expected.count(name) != 0 || made.count(name) == 0) continue;
        const std::string target = link_target(path);
        if (inside(target, installed_dir) || (!issue_dir.empty() && inside(target, issue_dir))) unlink(path.c_str());
    }
    closedir(listing);
}

}  // namespace

bool make_user_dirs(const std::string& path, std::string& problem)
{
    return make_dirs(path, problem);
}

std::string user_data_dir()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is passed over in favour of HOME, and a relative HOME counts as
    // unset.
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
    // /home/a/issue 7 becomes issue_7, a dash and 12 digits. The cast is needed because isalnum is
    // undefined for negative values, which bytes above 7Fh can be as plain char.
    for (char c : base) name += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    if (name.size() > 40) name.resize(40);
    // The digest covers the whole path as given, so the same folder must come in the same spelling
    // each time to get the same directory.
    return data_dir + "/issues/" + name + "-" + sha256_of_bytes(issue_dir.data(), issue_dir.size()).substr(0, 12);
}

bool prepare_user_magazine(const InstalledMagazine& installed, const std::string& issue_dir,
                           const std::string& user_dir, std::string& problem)
{
    std::map<std::string, std::string> expected;
    for (const InstalledFile& file : installed.files) expected[file.name] = installed.dir + "/" + file.name;
    if (!issue_dir.empty()) {
        // The issue's files under the names the programs open, whatever
        // their case in the issue's folder; its music replaces the installed
        // pieces where it brings its own.
        IssueFolder folder;
        if (!find_issue_files(issue_dir, folder, problem)) return false;
        for (int i = 0; i < ISSUE_FILE_COUNT; ++i)
            if (!folder.paths[i].empty()) expected[ISSUE_FILE_NAMES[i]] = folder.paths[i];
    }
    for (const char* data : ISSUE_DATA_FILES) {
        if (expected.count(data) == 0) {
            problem = port_text_with("the installed file %s is missing; reinstall the magazine",
                                     {installed.dir + "/" + data});
            return false;
        }
    }

    // Where the directory lands is checked before anything is made: a
    // directory inside the installed files must not even be begun.
    const std::string ahead = resolved_ahead(user_dir);
    if (inside(ahead, installed.dir) || (!issue_dir.empty() && inside(ahead, issue_dir))) {
        problem = port_text_with(
            "the magazine directory %s lies inside the installed files (%s), which are never "
            "written; set XDG_DATA_HOME elsewhere",
            {user_dir, installed.dir});
        return false;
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
    // Never through a link someone planted in its place.
    int lock = open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat lock_info {};
    if (lock >= 0 && (fstat(lock, &lock_info) != 0 || !S_ISREG(lock_info.st_mode))) {
        close(lock);
        lock = -1;
        errno = ENODEV;
    }
    if (lock < 0) {
        problem =
            port_text_with("cannot use the lock %s: %s",
                           {lock_path, errno == ELOOP    ? std::string(port_text("it is a symbolic link; remove it"))
                                       : errno == ENODEV ? std::string(port_text("it is not a plain file; remove it"))
                                                         : error_text()});
        return false;
    }
    while (flock(lock, LOCK_EX) != 0 && errno == EINTR) {
    }
    std::set<std::string> made = links_made(user_dir);
    // Listed before they are made: a start killed in between leaves no
    // link of its own unlisted.
    for (const auto& entry : expected) made.insert(entry.first);
    std::map<std::string, std::string> listed;
    for (const std::string& name : made) listed[name] = "";
    bool ok = keep_links_made(user_dir, listed, problem);
    for (const auto& [name, target] : expected) {
        if (!ok) break;
        if (!set_link(user_dir, name, target, problem)) ok = false;
    }
    if (ok) {
        remove_stale(user_dir, expected, made, installed.dir, issue_dir);
        std::string ignored;
        keep_links_made(user_dir, expected, ignored);  // the stale ones are gone
    }
    close(lock);  // the lock goes with it
    return ok;
}
