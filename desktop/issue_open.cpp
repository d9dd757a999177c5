/*
 * Turns the path a reader gives into an OpenedIssue. The path is resolved first, because the
 * issue's name and its magazine directory are both derived from it. A folder is used where it
 * stands; an archive or image is unpacked inside the magazine directory, under a name of this
 * process, and then put in the place of the copy from last time.
 */
#include "desktop/issue_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "desktop/issue_files.h"
#include "desktop/issue_unpack.h"
#include "desktop/shelf.h"
#include "desktop/user_magazine.h"
#include "settings/port_language.h"

namespace {

// The process number follows the mark, so two processes opening the same issue unpack into
// different folders.
constexpr char NEW_FOLDER_MARK[] = ".issue-new-";

// Only the names an issue can have are deleted. rmdir refuses a folder that holds anything else,
// so other files in it stay.
void remove_unpacked(const std::string& dir)
{
    for (const char* name : ISSUE_FILE_NAMES) unlink((dir + "/" + name).c_str());
    rmdir(dir.c_str());
}

// Folders that an opening cut short left behind: its own, or those of a
// process that is gone.
void remove_leftovers(const std::string& magazine_dir)
{
    DIR* listing = opendir(magazine_dir.c_str());
    if (listing == nullptr) return;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.rfind(NEW_FOLDER_MARK, 0) != 0) continue;
        // sizeof counts the closing null, hence the - 1: `.issue-new-4711` gives 4711. A name
        // without a number gives 0, which must not reach kill, where 0 means the whole process
        // group.
        const long pid = std::atol(name.c_str() + sizeof NEW_FOLDER_MARK - 1);
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it is gone;
        // another error, such as EPERM for a process of another user, leaves the folder alone.
        if (pid == getpid() || (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH))
            remove_unpacked(magazine_dir + "/" + name);
    }
    closedir(listing);
}

// Unpacks into a new folder beside the old copy, then swaps the two in one
// step, so that a run of the same issue never sees a half unpacked one.
bool unpack_into(const std::string& source, IssueSourceKind kind, const std::string& magazine_dir, std::string& problem)
{
    remove_leftovers(magazine_dir);
    const std::string fresh = magazine_dir + "/" + NEW_FOLDER_MARK + std::to_string(getpid());
    const std::string unpacked = magazine_dir + "/" + UNPACKED_FOLDER;
    std::string folder_inside;
    if (!unpack_issue(source, kind, fresh, folder_inside, problem)) return false;
    // This succeeds when there is no earlier copy, or only an empty folder; a folder with files in
    // it makes rename fail and leads to the exchange.
    if (rename(fresh.c_str(), unpacked.c_str()) == 0) return true;
    if (renameat2(AT_FDCWD, fresh.c_str(), AT_FDCWD, unpacked.c_str(), RENAME_EXCHANGE) == 0) {
        remove_unpacked(fresh);  // now the copy of the last opening
        return true;
    }
    problem = port_text_with("cannot put the unpacked issue into %s: %s", {unpacked, std::strerror(errno)});
    remove_unpacked(fresh);
    return false;
}

}  // namespace

bool open_issue_source(const std::string& data_dir, const std::string& given, OpenedIssue& issue, std::string& problem)
{
    char resolved[PATH_MAX];
    if (realpath(given.c_str(), resolved) == nullptr) {
        problem = port_text_with("the issue %s cannot be opened: %s", {given, std::strerror(errno)});
        return false;
    }
    issue.source = resolved;
    IssueSourceKind kind = IssueSourceKind::folder;
    if (!issue_source_kind(issue.source, kind, problem)) return false;
    issue.name = issue_name_of(issue.source, kind != IssueSourceKind::folder);
    issue.magazine_dir = user_magazine_dir(data_dir, issue.source);
    if (kind == IssueSourceKind::folder) {
        issue.issue_dir = issue.source;
        return true;
    }
    if (!make_user_dirs(issue.magazine_dir, problem)) return false;
    if (!unpack_into(issue.source, kind, issue.magazine_dir, problem)) return false;
    issue.issue_dir = issue.magazine_dir + "/" + UNPACKED_FOLDER;
    return true;
}
