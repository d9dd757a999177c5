#include "desktop/installed_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#include "desktop/sha256.h"
#include "settings/port_language.h"

namespace {

bool plain_name(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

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
    folder.erase(folder.find_last_of('/') + 1);
    std::string dir = folder + relative_dir;
    if (realpath(dir.c_str(), resolved) == nullptr) return dir;
    return resolved;
}

bool check_installed_magazine(const std::string& dir, InstalledMagazine& magazine, std::string& problem)
{
    magazine.dir = dir;
    magazine.files.clear();
    const std::string list = dir + "/" + INSTALLED_LIST;
    std::ifstream in(list);
    if (!in) {
        problem = port_text_with("the installed file %s is missing; reinstall the magazine", {list});
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        InstalledFile file;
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
