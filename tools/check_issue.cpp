#include "tools/check_issue.h"

#include <filesystem>

#include "files/plain_file.h"

#include "magtext/issue_format.h"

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
    const std::filesystem::path d(dir);
    return {(d / TEXT_FILE_NAME).string(), (d / PICTURE_FILE_NAME).string(), (d / FONT_FILE_NAME).string()};
}

void check_issue(const IssueFiles& files, Findings& findings)
{
    struct One {
        const std::string& path;
        void (*check)(const std::vector<uint8_t>&, const std::string&, Findings&);
    };
    const One all[] = {{files.text, check_text_file}, {files.pictures, check_container}, {files.font, check_font}};
    for (const One& one : all) {
        std::vector<uint8_t> data;
        std::string problem;
        if (!read_file(one.path, data, problem)) {
            findings.error(base_name(one.path), "", "cannot be read (" + one.path + ": " + problem + ")");
            continue;
        }
        one.check(data, base_name(one.path), findings);
    }
}

}  // namespace tools
