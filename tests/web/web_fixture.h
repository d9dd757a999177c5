// What the tests of the web export share: a scratch folder, the demo issue
// exported into it, programs started by fork and exec with a time bound,
// Chromium run headless.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png_reader.h"
#include "tests/support/scratch_dir.h"

namespace web_test {

using test_support::ScratchDir;

struct CommandResult {
    int status = -1;     // -1 when it did not end by itself within the time
    std::string output;  // standard output, then standard error
};
// `argv` (a program on the PATH or a path, then its arguments) in `dir`
// (empty: the test's), with `environment` ("NAME=value") added.
CommandResult run_command(const std::vector<std::string>& argv, const std::string& dir = "",
                          const std::vector<std::string>& environment = {});

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, const std::string& text);

// vemi-issue export-html of `issue_dir` into `out_dir`.
CommandResult export_issue(const std::filesystem::path& issue_dir, const std::filesystem::path& out_dir);

// Chromium's serialised DOM of a page, after loading it from file://.
std::string dump_dom(const std::filesystem::path& page, const std::filesystem::path& profile);
// A screenshot of the page in a window of the given size, as 0xRRGGBB pixels.
using Picture = RgbPicture;
Picture screenshot(const std::filesystem::path& page, int width, int height, const std::filesystem::path& profile);

// An RGB picture from any PNG (the headless host's indexed snapshots included).
inline Picture read_png_rgb(const std::filesystem::path& file)
{
    return ::read_png_rgb(file.string());
}

}  // namespace web_test
