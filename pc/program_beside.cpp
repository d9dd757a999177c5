// Where a program finds the executables that come with it (the hosts, the
// print program): in the directory of its own executable, as the magazine
// directory holds them all, installed or built. Only a program that lives
// elsewhere (a test's own program, a copy in a scratch folder) looks in the
// folder that VEMI_HOST_DIR names, which the tests set to the build's
// magazine directory. No path of the build tree is in the programs: an
// installed program never runs what a folder of the build machine holds.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "pc/internal.h"

namespace {

bool executable(const std::string& path)
{
    return access(path.c_str(), X_OK) == 0;
}

std::string own_directory()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string dir(path);
    std::size_t slash = dir.rfind('/');
    return slash == std::string::npos ? std::string(".") : dir.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

std::string program_beside(const char* name, std::string* looked_for)
{
    const std::string beside = own_directory() + "/" + name;
    if (looked_for != nullptr) *looked_for = beside;
    if (executable(beside)) return beside;
    const char* elsewhere = std::getenv(HOST_DIR_VARIABLE);
    if (elsewhere != nullptr && elsewhere[0] == '/') {
        const std::string there = std::string(elsewhere) + "/" + name;
        if (executable(there)) return there;
    }
    return "";
}
