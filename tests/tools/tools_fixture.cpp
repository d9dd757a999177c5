/*
 * Moves whole files between disk and memory for the tests and supplies them with the demo issue.
 * The issue is built from its sources and the listed fonts in a scratch directory, then kept in
 * memory, so tests share its bytes and write copies where they need files.
 */
#include "tools_fixture.h"

#include <algorithm>

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "magtext/issue_format.h"
#include "tools/build_issue.h"

namespace tools_test {
namespace fs = std::filesystem;

std::vector<uint8_t> read_bytes(const fs::path& path)
{
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::vector<uint8_t>& data)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

void write_text(const fs::path& path, const std::string& text)
{
    write_bytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<std::string> issue_fonts()
{
    std::vector<std::string> fonts;
    std::string list = VEMI_ISSUE_FONTS;  // separated by '|'
    // Empty parts are skipped. For "a|b" the second search finds no bar, min() turns that into the
    // size 3, and at becomes 4, which ends the loop.
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find('|', at), list.size());
        if (end > at) fonts.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return fonts;
}

const DemoIssue& demo_issue()
{
    // Runs on the first call only. The files are read before dir goes out of scope. After a failed
    // build the result is kept as well, so later calls return it without reporting again.
    static const DemoIssue issue = [] {
        ScratchDir dir;
        tools::Findings findings;
        const bool ok = tools::build_issue({VEMI_ISSUE_SOURCE, dir.path(), issue_fonts()}, findings);
        if (!ok) ADD_FAILURE() << "the demo issue does not build:\n" << describe(findings);
        return DemoIssue{read_bytes(dir.path() / TEXT_FILE_NAME), read_bytes(dir.path() / PICTURE_FILE_NAME),
                         read_bytes(dir.path() / FONT_FILE_NAME)};
    }();
    return issue;
}

std::string describe(const tools::Findings& findings)
{
    std::string s;
    for (const auto& f : findings.list) s += tools::format_finding(f) + "\n";
    return s;
}

void copy_demo_sources(const fs::path& dir)
{
    // Throws if a file to be copied already exists in dir.
    fs::copy(VEMI_ISSUE_SOURCE, dir, fs::copy_options::recursive);
}

}  // namespace tools_test
