// One long menu run under the headless host (about five minutes): 2,000
// page turns and 202 articles opened and closed. The reader is a stand-in
// that ends at once; the real one fades in and out, which would add some
// minutes more. The menu's resident memory and open files, as the stand-in
// sees them while the menu waits for it, are the same after the last
// article as after the first.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "issue_fixture.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UNDER_ADDRESS_SANITIZER = true;
#else
constexpr bool UNDER_ADDRESS_SANITIZER = false;
#endif

// The most entries the menu holds, 200: pages 0 to 8 of 24 rows. Entry i
// opens article E000000i.
constexpr int ENTRIES = 200;
constexpr int LAST_PAGE = 8;
constexpr int CYCLES = 125;                // each: to the last page and back
constexpr int CYCLES_WITH_ARTICLES = 100;  // these open an article at both ends

std::string entry_name(int i)
{
    char name[9];
    std::snprintf(name, sizeof name, "E%07d", i);
    return name;
}

IssueText long_run_issue()
{
    IssueText text;
    for (int i = 0; i < ENTRIES; ++i) text.entries.push_back({"Eintrag " + std::to_string(i), entry_name(i)});
    text.articles = {{entry_name(0), {"Zeile"}}};
    return text;
}

// A key by the script's name for it.
std::string press(const std::string& key)
{
    // The menu takes a key when it is released: held until the menu has seen
    // it, then let go, and the next press waits until the menu has begun the
    // new page and finished drawing it.
    return "key-down " + key + "\nwait-stable 20 5000\nkey-up " + key + "\nwait-change 5000\nwait-stable 20 5000\n";
}

// Row 0 of the current page; the wait lets the menu fade back in.
const std::string OPEN_ROW_0 = "mouse 8 275\nsleep 30\nclick left\nsleep 100\nwait-stable 100 10000\n";

std::string long_run_script()
{
    std::string script =
        "wait-mode 0x101 10000\n"
        "wait-stable 300 10000\n"
        "key space\n"
        "wait-stable 300 10000\n"
        + OPEN_ROW_0;
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        const bool articles = cycle < CYCLES_WITH_ARTICLES;
        for (int i = 0; i < LAST_PAGE; ++i) script += press("page-down");
        if (articles) script += "wait-stable 50 10000\n" + OPEN_ROW_0;
        for (int i = 0; i < LAST_PAGE; ++i) script += press("page-up");
        if (articles) script += "wait-stable 50 10000\n" + OPEN_ROW_0;
    }
    // The last article: the stand-in takes the figures at the end.
    return script + "wait-stable 50 10000\n" + OPEN_ROW_0 + "key escape\nwait-mode 3 10000\n";
}

struct Call {
    long rss_kb = -1;
    long fds = -1;
    std::string argument;
};

std::vector<Call> read_calls(const ScratchDir& dir)
{
    std::vector<Call> calls;
    std::FILE* file = std::fopen(dir.file("standin_calls").c_str(), "r");
    if (file == nullptr) return calls;
    char mode[16], argument[32];
    int pid = 0, argc = 0;
    Call call;
    while (std::fscanf(file, "%15s pid=%d rss_kb=%ld fds=%ld argc=%d %31s", mode, &pid, &call.rss_kb, &call.fds, &argc,
                       argument)
           == 6) {
        call.argument = argument;
        calls.push_back(call);
    }
    std::fclose(file);
    return calls;
}

TEST(LongRun, MenuKeepsItsMemoryAndFilesOverThousandsOfCommands)
{
    ScratchDir dir;
    lay_out_issue(dir, long_run_issue());
    fs::copy_file(STANDIN_PATH, dir.file("vemi8.-1-"), fs::copy_options::overwrite_existing);
    dir.write("standin_mode", "exit");

    const ProgramRun run = run_menu(dir, long_run_script(), 540000);
    ASSERT_TRUE(run.ended_cleanly()) << run.describe();
    ASSERT_EQ(run.status, 0) << run.describe();

    const std::vector<Call> calls = read_calls(dir);
    static_assert(2 * CYCLES * LAST_PAGE == 2000);
    ASSERT_EQ(calls.size(), 2u + 2u * CYCLES_WITH_ARTICLES) << dir.read("standin_calls");
    // Every turn was taken: each article was opened at the page it should be.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const int page = i % 2 == 1 && i + 1 < calls.size() ? LAST_PAGE : 0;
        ASSERT_EQ(calls[i].argument, entry_name(24 * page)) << "article " << i;
    }
    const Call& after_first = calls[1];
    const Call& at_end = calls.back();
    ASSERT_GT(after_first.rss_kb, 0);
    ASSERT_GT(after_first.fds, 0);
    RecordProperty("rss_kb_after_first_article", std::to_string(after_first.rss_kb));
    RecordProperty("rss_kb_at_end", std::to_string(at_end.rss_kb));
    RecordProperty("open_files", std::to_string(at_end.fds));
    std::printf("menu: VmRSS %ld kB after the first article, %ld kB after the last; open files %ld and %ld\n",
                after_first.rss_kb, at_end.rss_kb, after_first.fds, at_end.fds);
    EXPECT_EQ(at_end.fds, after_first.fds);
    if (UNDER_ADDRESS_SANITIZER) {
        // Its allocator keeps freed memory and its own records resident, so
        // the figure grows without a leak; its leak check at the menu's end
        // (ended_cleanly above) stands in for the comparison.
        return;
    }
    // The same pages in use: a few kB of difference are the allocator's, a
    // leak of even 1 kB per article would show as 200.
    EXPECT_LE(at_end.rss_kb, after_first.rss_kb + 64);
}

}  // namespace
