// A magazine directory of stand-ins for start.exe to run in: vemintro.exe,
// vemi8.exe and vemi8.-2- record their calls in a second directory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

using namespace test_support;
using TempDir = test_support::ScratchDir;

// The dialogue's texts as they reach a UTF-8 terminal.
inline const std::string QUESTION_DEVICE =
    "Bitte w\u00e4hle dein Sounddevice:\n1 Soundblaster\n2 PC-Speaker\n3 D/A-Wandler auf LPT1\n"
    "4 Disney Sound Device\n5 kein Sound\n";
inline const std::string QUESTION_PIECE = "\nW\u00e4hle Musikst\u00fcck:\n1 Quelmira\n2 .vorp\n";
inline const std::string QUESTION_INTRO = "\nSoll das Intro abgespielt werden? (j/n)";
inline const std::string CLOSING_NOTE =
    "\n\nUm die Einstellungen sp\u00e4ter zu \u00e4ndern, rufe start.exe mit dem Parameter /s auf.\n"
    "Taste dr\u00fccken...";
inline const std::string AFTER_KEY = "\n\n";

inline const std::string INTRO_CALL = "vemintro.exe";
inline const std::string MENU_CALL = "vemi8.exe";
inline std::string player_call(const std::string& music, char device)
{
    return "vemi8.-2-\t" + music + "\tvemi8.exe\t" + std::string(1, device) + "\t-m";
}

class StartExe : public ::testing::Test {
protected:
    TempDir magazine;  // the current directory of start.exe
    TempDir records;   // where the stand-ins write

    void SetUp() override
    {
        for (const char* name : {"vemintro.exe", "vemi8.exe", "vemi8.-2-"})
            std::filesystem::copy_file(STANDIN_PATH, magazine.path().string() + "/" + name);
        // Open to all: one test runs start.exe as an unprivileged user.
        std::filesystem::permissions(records.path().string(), std::filesystem::perms::all);
    }

    ChildSetup setup(const std::vector<std::string>& arguments = {}) const
    {
        ChildSetup s;
        s.program = START_EXE_PATH;
        s.arguments = arguments;
        s.directory = magazine.path().string();
        // Without a script the host gives the run 10 s, far more than a
        // run of start.exe among stand-ins takes, and ends with it.
        s.environment = {"VEMI_HOST=headless", "VEMI_SCRIPT=", "VEMI_STANDIN_DIR=" + records.path().string()};
        return s;
    }

    PipedRun run(const std::string& input, const std::vector<std::string>& arguments = {}) const
    {
        PipedRun result = run_piped(setup(arguments), input);
        EXPECT_FALSE(result.timed_out) << "start.exe did not end";
        return result;
    }

    // The calls recorded since the last look; the record starts afresh.
    std::vector<std::string> take_calls() const
    {
        std::vector<std::string> lines;
        std::istringstream log(read_file(records.path().string() + "/calls.log"));
        for (std::string line; std::getline(log, line);) lines.push_back(line);
        std::filesystem::remove(records.path().string() + "/calls.log");
        return lines;
    }

    std::string settings_path() const { return magazine.path().string() + "/vemi8.cfg"; }
    std::string settings() const { return read_file(settings_path()); }
    void write_settings(const std::string& bytes) const { write_file(settings_path(), bytes); }

    void set_status(const std::string& program, int status) const
    {
        write_file(records.path().string() + "/" + program + ".status", std::to_string(status));
    }
    void remove_program(const std::string& program) const
    {
        std::filesystem::remove(magazine.path().string() + "/" + program);
    }
};
