// What the robustness tests share beyond tests/support: the built magazine's
// files and the editors' tool.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_run.h"
#include "tests/support/scratch_dir.h"

using test_support::ProgramRun;
using test_support::run_program;
using test_support::RunOptions;
using test_support::ScratchDir;

// Bytes of a file of the built magazine directory.
std::string magazine_file(const std::string& name);
std::string magazine_path(const std::string& name);
std::string issue_tool_path();
