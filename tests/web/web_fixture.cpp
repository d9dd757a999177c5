/*
 * Starts outside programs for the web tests and hands back what they print or draw. Each start
 * goes through run_piped under the same time limit, whether by way of run_command or, for the DOM
 * dump, directly. The two browser functions share one base command line and add their own task and
 * the page's address to it.
 */
#include "web_fixture.h"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "tests/support/child_process.h"

namespace fs = std::filesystem;

namespace web_test {

// A browser or a program of the magazine gets two minutes, far more than any
// takes; one that hangs fails its test instead of holding up the suite.
constexpr auto COMMAND_LIMIT = std::chrono::seconds(120);

CommandResult run_command(const std::vector<std::string>& argv, const std::string& dir,
                          const std::vector<std::string>& environment)
{
    test_support::ChildSetup setup;
    // at() throws on an empty argv, so the begin() + 1 below is reached only with a program name
    // present.
    setup.program = argv.at(0);
    setup.arguments.assign(argv.begin() + 1, argv.end());
    setup.directory = dir;
    setup.environment = environment;
    const test_support::PipedRun run = test_support::run_piped(setup, "", COMMAND_LIMIT);
    CommandResult result;
    // A run that overran the limit reports -1 whatever status came back, so a test that expects 0
    // or 1 fails.
    result.status = run.timed_out ? -1 : run.status;
    result.output = run.output + run.errors;
    return result;
}

std::string read_text(const fs::path& path)
{
    return test_support::read_file(path);
}

void write_text(const fs::path& path, const std::string& text)
{
    test_support::write_file(path, text);
}

CommandResult export_issue(const fs::path& issue_dir, const fs::path& out_dir)
{
    return run_command({VEMI_ISSUE_TOOL, "export-html", issue_dir.string(), out_dir.string()});
}

namespace {

// Chromium with no network of its own and a profile of the test's; as root
// it refuses to start without --no-sandbox, which users never need.
std::vector<std::string> chromium(const fs::path& profile)
{
    // A scale factor of 1 makes one CSS pixel one picture pixel, and hidden scrollbars leave the
    // full window width to the page.
    std::vector<std::string> argv = {"chromium",
                                     "--headless",
                                     "--disable-gpu",
                                     "--disable-quic",
                                     "--no-first-run",
                                     "--disable-background-networking",
                                     "--disable-component-update",
                                     "--disable-sync",
                                     "--hide-scrollbars",
                                     "--force-device-scale-factor=1",
                                     "--user-data-dir=" + profile.string()};
    if (geteuid() == 0) argv.push_back("--no-sandbox");
    return argv;
}

}  // namespace

std::string dump_dom(const fs::path& page, const fs::path& profile)
{
    std::vector<std::string> argv = chromium(profile);
    argv.push_back("--dump-dom");
    argv.push_back("file://" + page.string());
    test_support::ChildSetup setup;
    setup.program = argv[0];
    setup.arguments.assign(argv.begin() + 1, argv.end());
    const test_support::PipedRun run = test_support::run_piped(setup, "", COMMAND_LIMIT);
    if (run.timed_out || run.status != 0) return "";
    return run.output;
}

// The picture is decoded into memory before `out`, which holds the PNG, goes out of scope. As in
// dump_dom, the page's path must be absolute.
Picture screenshot(const fs::path& page, int width, int height, const fs::path& profile)
{
    ScratchDir out;
    const fs::path shot = out.path() / "shot.png";
    std::vector<std::string> argv = chromium(profile);
    argv.push_back("--window-size=" + std::to_string(width) + "," + std::to_string(height));
    argv.push_back("--screenshot=" + shot.string());
    argv.push_back("file://" + page.string());
    run_command(argv);
    return read_png_rgb(shot);
}

}  // namespace web_test
