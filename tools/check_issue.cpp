#include "tools/check_issue.h"

#include <filesystem>

#include "files/plain_file.h"

#include "desktop/issue_files.h"
#include "magtext/issue_format.h"
#include "settings/port_language.h"

namespace tools {
namespace {

// Larger than any issue's data file can be.
constexpr uint64_t DATA_FILE_LIMIT = 64 * 1024 * 1024;

bool read_file(const std::string& path, std::vector<uint8_t>& data, std::string& problem)
{
    std::string bytes;
    int error = 0;
    if (!read_plain_file(path, DATA_FILE_LIMIT, bytes, error)) {
        problem = plain_file_problem(error, DATA_FILE_LIMIT);
        return false;
    }
    data.assign(bytes.begin(), bytes.end());
    return true;
}

std::string base_name(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}  // namespace

IssueFiles issue_files_in(const std::string& dir)
{
    // Whatever the case of their names, as DOS found them; where a file is
    // missing (or two differ only in case) its lower-case name is checked,
    // which names the fault.
    const std::filesystem::path d(dir);
    IssueFolder folder;
    std::string problem;
    find_issue_files(dir, folder, problem);
    const auto found = [&](int i, const char* name) {
        return folder.paths[i].empty() || !problem.empty() ? (d / name).string() : folder.paths[i];
    };
    return {found(0, TEXT_FILE_NAME), found(1, PICTURE_FILE_NAME), found(2, FONT_FILE_NAME)};
}

void check_issue(const IssueFiles& files, Findings& findings, bool editorial)
{
    struct One {
        const std::string& path;
        int which;
    };
    const One all[] = {{files.text, 0}, {files.pictures, 1}, {files.font, 2}};
    for (const One& one : all) {
        std::vector<uint8_t> data;
        std::string problem;
        if (!read_file(one.path, data, problem)) {
            findings.error(base_name(one.path), "", port_text_with("cannot be read (%s: %s)", {one.path, problem}));
            continue;
        }
        const std::string shown = base_name(one.path);
        if (one.which == 0)
            check_text_file(data, shown, findings, editorial);
        else if (one.which == 1)
            check_container(data, shown, findings);
        else
            check_font(data, shown, findings);
    }
}

}  // namespace tools
