/*
 * Saves the visible picture under the first unused numbered name. save_screenshot renders first,
 * then picks a name, then writes, so a mode that cannot be shown fails before the directory is
 * searched.
 */
#include "hosts/shared/screenshot.h"

#include <sys/stat.h>

#include <cstdio>

#include "hosts/shared/png_file.h"
#include "hosts/shared/visible_picture.h"

std::string next_screenshot_name(const std::string& directory)
{
    std::string prefix = directory.empty() || directory.back() == '/' ? directory : directory + "/";
    for (int n = 1; n <= 9999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "vemi%04d.png", n);
        struct stat st {};
        // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
        if (lstat((prefix + name).c_str(), &st) != 0) return prefix + name;
    }
    return std::string();
}

std::string save_screenshot(const PcState& pc, const std::string& directory, std::string& error)
{
    VisiblePicture picture;
    if (!render_visible_picture(pc, picture, error)) return std::string();
    std::string path = next_screenshot_name(directory);
    if (path.empty()) {
        error = "no free screenshot name (vemi0001.png to vemi9999.png are taken)";
        return std::string();
    }
    if (!write_indexed_png(path.c_str(), picture, error)) return std::string();
    return path;
}
