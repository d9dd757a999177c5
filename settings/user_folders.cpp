/*
 * Works out where the reader's files go from HOME, the XDG variables and the user-dirs.dirs file,
 * and makes missing folders. desktop_user_folder takes a folder from the environment or the file,
 * expands the home folder in it and accepts only an absolute path. screenshot_folder builds on
 * that and falls back to the home folder. Nothing is cached, so each call sees the current
 * environment.
 */
#include "settings/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "files/plain_file.h"

namespace {

constexpr uint64_t USER_DIRS_LIMIT = 64 * 1024;

bool starts_with(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

bool is_directory(const std::string& path)
{
    struct stat st {};
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string without_trailing_slashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// XDG_PICTURES_DIR="$HOME/Bilder" as xdg-user-dirs writes it.
std::string from_user_dirs(const std::string& variable)
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string base = config != nullptr && config[0] == '/' ? std::string(config) : home_folder() + "/.config";
    // Read without waiting and bounded: a FIFO or a device there must not
    // hold a print or a screenshot; such a file is named and taken as having
    // no entry.
    const std::string path = base + "/user-dirs.dirs";
    std::string contents;
    int error = 0;
    if (!read_plain_file(path, USER_DIRS_LIMIT, contents, error)) {
        if (error != ENOENT)
            std::fprintf(stderr, "vemi: %s: %s; its folders are not used\n", path.c_str(),
                         plain_file_problem(error, USER_DIRS_LIMIT).c_str());
        return "";
    }
    std::istringstream in(contents);
    std::string line;
    while (std::getline(in, line)) {
        // The '=' belongs to the prefix so that a longer variable name does not match. The first
        // matching line decides, and commented lines fail the test.
        if (!starts_with(line, (variable + "=").c_str())) continue;
        std::string value = line.substr(variable.size() + 1);
        // The size test keeps a lone quote from being taken as both the opening and the closing
        // one.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return expand_home(value);
    }
    return "";
}

}  // namespace

std::string home_folder()
{
    const char* h = std::getenv("HOME");
    return h != nullptr ? without_trailing_slashes(h) : "";
}

std::string expand_home(const std::string& path)
{
    const std::string home = home_folder();
    if (home.empty()) return path;
    for (const char* prefix : {"~", "${HOME}", "$HOME"}) {
        if (!starts_with(path, prefix)) continue;
        const std::string rest = path.substr(std::string(prefix).size());
        // The prefix must be a whole path component: "~/a" with home /home/u gives /home/u/a,
        // while "~other" leaves "other" as the rest and is returned unchanged.
        if (rest.empty() || rest[0] == '/') return home + rest;
    }
    return path;
}

std::string desktop_user_folder(const char* name)
{
    const std::string variable = std::string("XDG_") + name + "_DIR";
    const char* env = std::getenv(variable.c_str());
    std::string folder = env != nullptr && env[0] != '\0' ? expand_home(env) : from_user_dirs(variable);
    folder = without_trailing_slashes(folder);
    // Slashes at the end are already gone on both sides, so "$HOME/" is also recognised as the
    // home folder.
    if (folder.empty() || folder[0] != '/' || folder == home_folder()) return "";
    return folder;
}

std::string screenshot_folder()
{
    const std::string pictures = desktop_user_folder("PICTURES");
    // A pictures folder that cannot be written to is no error here; the home folder is tried next.
    if (!pictures.empty() && make_folders(pictures + "/vemi8")) return pictures + "/vemi8";
    const std::string home = home_folder();
    return is_directory(home) ? home : "";
}

bool make_folders(const std::string& path)
{
    if (is_directory(path)) return true;
    // A file where the folder belongs is ENOTDIR, not EEXIST.
    struct stat st {};
    if (!path.empty() && stat(path.c_str(), &st) == 0) {
        errno = ENOTDIR;
        return false;
    }
    // The search starts at 1 to skip the root's slash: for /a/b/c the loop makes /a and /a/b, and
    // the last mkdir makes c. EEXIST is accepted because another process may make the same folder
    // in between.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!is_directory(part) && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && is_directory(path));
}
