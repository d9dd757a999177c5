#include "hosts/shared/screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hosts/shared/png_file.h"
#include "hosts/shared/visible_picture.h"
#include "pc/internal.h"

namespace {

constexpr int SCREENSHOT_NAMES = 9999;

}  // namespace

std::string next_screenshot_name(const std::string& directory)
{
    std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    for (int n = 1; n <= SCREENSHOT_NAMES; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "vemi%04d.png", n);
        struct stat st {};
        if (lstat((prefix + name).c_str(), &st) != 0) return prefix + name;
    }
    return std::string();
}

std::string save_screenshot(const PcState& pc, const std::string& directory, std::string& error)
{
    VisiblePicture picture;
    if (!render_visible_picture(pc, picture, error)) return std::string();
    std::string png;
    if (!encode_indexed_png(picture, png, error)) return std::string();
    // From the first free name on, each name taken without replacing: two
    // windows pressing F12 in one directory at once get a name each.
    const std::string first = next_screenshot_name(directory);
    if (first.empty()) {
        error = "no free screenshot name (vemi0001.png to vemi9999.png are taken)";
        return std::string();
    }
    const std::string prefix = first.substr(0, first.size() - std::string("vemi0001.png").size());
    const int from = std::atoi(first.c_str() + prefix.size() + 4);
    std::vector<std::string> names;
    for (int n = from; n <= SCREENSHOT_NAMES; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "vemi%04d.png", n);
        names.push_back(prefix + name);
    }
    errno = 0;
    const int taken = write_file_under_free_name(names, png.data(), png.size());
    if (taken < 0) {
        error = errno == EEXIST ? std::string("no free screenshot name (vemi0001.png to vemi9999.png are taken)")
                                : "cannot write '" + first + "': " + std::strerror(errno != 0 ? errno : EIO);
        return std::string();
    }
    return names[static_cast<std::size_t>(taken)];
}
