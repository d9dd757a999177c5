/*
 * Matches the names found in a folder against a fixed table, without regard to case. The position
 * in that table is the index everything here shares: is_issue_file_name yields it,
 * IssueFolder::paths is filled by it, and the first ISSUE_DATA_FILE_COUNT positions are the ones
 * that must be filled for a search to succeed.
 */
#include "desktop/issue_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>

#include "magtext/issue_format.h"
#include "settings/port_language.h"

const char* const ISSUE_FILE_NAMES[ISSUE_FILE_COUNT] = {TEXT_FILE_NAME, PICTURE_FILE_NAME, FONT_FILE_NAME, "vemi8.-3-",
                                                        "vemi8.-4-"};

namespace {

bool same_ignoring_case(const std::string& a, const char* b)
{
    // The loop ends with the shorter string, and only if both end there are they equal. The casts
    // are needed because tolower is undefined for negative char values.
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

}  // namespace

bool is_issue_file_name(const std::string& name, int& index)
{
    for (int i = 0; i < ISSUE_FILE_COUNT; ++i) {
        if (same_ignoring_case(name, ISSUE_FILE_NAMES[i])) {
            index = i;
            return true;
        }
    }
    return false;
}

bool find_issue_files(const std::string& dir, IssueFolder& folder, std::string& problem)
{
    folder = IssueFolder{};
    folder.dir = dir;
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) {
        problem = port_text_with("the issue folder %s cannot be read", {dir});
        return false;
    }
    bool ok = true;
    while (dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        int index = 0;
        if (!is_issue_file_name(name, index)) continue;
        const std::string path = dir + "/" + name;
        struct stat st {};
        // stat follows links, so a link to a plain file counts, while a folder or a dangling link
        // is treated as absent.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // `vemi8.-3-` and `VEMI8.-3-` both give index 3, and the second one met ends up here. The
        // break leads to closedir before the function returns.
        if (!folder.paths[index].empty()) {
            problem = port_text_with("the issue folder %s holds both %s and %s, which differ only in case; remove one",
                                     {dir, folder.paths[index].substr(dir.size() + 1), name});
            ok = false;
            break;
        }
        folder.paths[index] = path;
    }
    closedir(listing);
    if (!ok) return false;
    for (int i = 0; i < ISSUE_DATA_FILE_COUNT; ++i) {
        if (folder.paths[i].empty()) {
            problem = port_text_with(
                "the issue file %s is missing (an issue is a folder of vemi8txt.dat, vemi8.-6- "
                "and vemi8.-5-, in any case)",
                {dir + "/" + ISSUE_FILE_NAMES[i]});
            return false;
        }
    }
    return true;
}
