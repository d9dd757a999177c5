/*
 * Locates the built magazine's files and the issue tool through build-time macros, and reads
 * magazine files for the tests.
 */
#include "robust_support.h"

#include <fcntl.h>
#include <grp.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

std::string magazine_path(const std::string& name)
{
    return std::string(VEMI_MAGAZINE_DIR) + "/" + name;
}

std::string magazine_file(const std::string& name)
{
    const std::string bytes = test_support::read_file(magazine_path(name));
    // Empty contents count as a missing file, so a caller gets at least one byte or an exception.
    if (bytes.empty()) throw std::runtime_error("the built magazine has no " + name);
    return bytes;
}

std::string issue_tool_path()
{
    return VEMI_ISSUE_TOOL;
}
