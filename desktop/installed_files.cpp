/*
 * Locates the directory installed with a command and checks its files against a list of digests.
 * The check works in stages that build on each other: the list is read and parsed into the
 * caller's InstalledMagazine, the directory is searched for files the list does not name, and then
 * each listed file is hashed. The first failure ends the check with a message in `problem`; the
 * entries parsed up to then stay in the structure.
 */
#include "desktop/installed_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <set>
#include <sstream>

#include "desktop/sha256.h"
#include "files/plain_file.h"
#include "settings/port_language.h"

namespace {

// More than any list of the magazine's files needs.
constexpr uint64_t LIST_LIMIT = 1024 * 1024;

// The name is later joined to the directory, so a slash or `..` could lead out of it. The cast
// makes bytes from 0x80 up count as large values; as negative chars they would fall below 0x20 and
// be refused.
bool plain_name(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

// Upper-case digits are refused because digests are compared as plain text further down.
bool hex_digest(const std::string& digest)
{
    if (digest.size() != 64) return false;
    for (char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

std::string installed_dir_of(const std::string& command_path, const std::string& relative_dir)
{
    char resolved[PATH_MAX];
    if (realpath(command_path.c_str(), resolved) == nullptr) return "";
    std::string folder = resolved;
    // The erase keeps the last slash: /opt/bin/vemi8 leaves /opt/bin/, and `../lib/vemi8` joined
    // to that resolves to /opt/lib/vemi8.
    folder.erase(folder.find_last_of('/') + 1);
    std::string dir = folder + relative_dir;
    // A directory that does not exist cannot be resolved, so the joined path is returned as it is
    // and a message can still name it.
    if (realpath(dir.c_str(), resolved) == nullptr) return dir;
    return resolved;
}

bool check_installed_magazine(const std::string& dir, InstalledMagazine& magazine, std::string& problem)
{
    magazine.dir = dir;
    magazine.files.clear();
    const std::string list = dir + "/" + INSTALLED_LIST;
    std::string contents;
    int error = 0;
    if (!read_plain_file(list, LIST_LIMIT, contents, error)) {
        problem = error == ENOENT ? port_text_with("the installed file %s is missing; reinstall the magazine", {list})
                                  : port_text_with("the installed file %s %s; reinstall the magazine",
                                                   {list, plain_file_problem(error, LIST_LIMIT)});
        return false;
    }
    std::istringstream in(contents);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        InstalledFile file;
        // The name starts at position 66, after 64 digits and two blanks, so the shortest line
        // accepted has 67 characters. Any other shape leaves both fields empty and fails the next
        // test.
        if (line.size() > 66 && line[64] == ' ' && line[65] == ' ') {
            file.digest = line.substr(0, 64);
            file.name = line.substr(66);
        }
        if (!hex_digest(file.digest) || !plain_name(file.name)) {
            problem = port_text_with("the installed file %s is damaged (line %s); reinstall the magazine",
                                     {list, std::to_string(number)});
            return false;
        }
        magazine.files.push_back(file);
    }
    if (magazine.files.empty()) {
        problem = port_text_with("the installed file %s is damaged (it lists no file); reinstall the magazine", {list});
        return false;
    }
    // A list that lost an entry would hide a file from the check and from
    // the reader's directory: every file installed beside it must be listed.
    std::set<std::string> listed;
    for (const InstalledFile& file : magazine.files) listed.insert(file.name);
    if (DIR* listing = opendir(dir.c_str())) {
        std::string unlisted;
        while (dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            struct stat st {};
            if (name == INSTALLED_LIST || listed.count(name) != 0 || lstat((dir + "/" + name).c_str(), &st) != 0
                || S_ISDIR(st.st_mode))
                continue;
            // readdir promises no order; keeping the smallest name makes the message the same from
            // run to run.
            if (unlisted.empty() || name < unlisted) unlisted = name;
        }
        closedir(listing);
        if (!unlisted.empty()) {
            problem = port_text_with("the installed file %s is damaged (it does not list %s); reinstall the magazine",
                                     {list, unlisted});
            return false;
        }
    }
    for (const InstalledFile& file : magazine.files) {
        const std::string path = dir + "/" + file.name;
        struct stat st {};
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            problem = port_text_with("the installed file %s is missing; reinstall the magazine", {path});
            return false;
        }
        if (sha256_of_file(path) != file.digest) {
            problem = port_text_with("the installed file %s is damaged; reinstall the magazine", {path});
            return false;
        }
    }
    return true;
}
