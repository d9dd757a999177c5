// Shared helpers of the tools' tests: a scratch directory and the demo issue
// built once into it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tools/findings.h"

namespace tools_test {

using test_support::ScratchDir;

std::vector<uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, const std::vector<uint8_t>& data);
void write_text(const std::filesystem::path& path, const std::string& text);

// The console fonts the build makes the demo issue's font from (VEMI_ISSUE_FONTS).
std::vector<std::string> issue_fonts();

// The demo issue's three files, built once per test program.
struct DemoIssue {
    std::vector<uint8_t> text, pictures, font;
};
const DemoIssue& demo_issue();

// All findings as text, one a line, for failure messages.
std::string describe(const tools::Findings& findings);

// Copies the demo issue's sources to `dir` so that a test can break them.
void copy_demo_sources(const std::filesystem::path& dir);

}  // namespace tools_test
