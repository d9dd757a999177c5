// Where a program finds the executables that come with it (the hosts, the
// print program): in the directory of its own executable, as the magazine
// directory holds them all; a program of the build tree that lives elsewhere
// (a test's own program, a copy in a scratch folder) takes the one of the
// build's magazine directory.
#include <unistd.h>

#include <climits>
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
#ifdef VEMI_BUILD_HOST_DIR
    const std::string built = std::string(VEMI_BUILD_HOST_DIR) + "/" + name;
    if (executable(built)) return built;
#endif
    return "";
}
