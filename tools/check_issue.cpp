#include "tools/check_issue.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "magtext/issue_format.h"

namespace tools {
namespace {

bool read_file(const std::string& path, std::vector<uint8_t>& data)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::string base_name(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

}  // namespace

IssueFiles issue_files_in(const std::string& dir)
{
    const std::filesystem::path d(dir);
    return {(d / TEXT_FILE_NAME).string(), (d / PICTURE_FILE_NAME).string(), (d / FONT_FILE_NAME).string()};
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
        if (!std::filesystem::is_regular_file(one.path) || !read_file(one.path, data)) {
            findings.error(base_name(one.path), "", "cannot be read (" + one.path + ")");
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
