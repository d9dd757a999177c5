// What the menu does with a text file it cannot use: it ends before any
// graphics with a message and status 1. A section without its end marker
// keeps the entries that were complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "menu_issue.h"

namespace {

struct BadTextFileCase {
    const char* name;
    enum { none, file, directory } kind;
    const char* bytes;
    const char* message;
};

class StartupBadTextFile : public testing::TestWithParam<BadTextFileCase> {};

TEST_P(StartupBadTextFile, EndsWithMessageAndStatusOne)
{
    const BadTextFileCase& c = GetParam();
    MenuIssue issue;
    issue.write_pictures();
    issue.write_font();
    issue.write_reader(ReaderKind::records);
    if (c.kind == BadTextFileCase::file) {
        issue.write_raw_text_file(std::string(c.bytes));
    } else if (c.kind == BadTextFileCase::directory) {
        std::filesystem::create_directory(issue.path("vemi8txt.dat"));  // opens, but cannot be read
    }
    const MenuRun run = issue.run("");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("PS: "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    , StartupBadTextFile,
    testing::Values(
        BadTextFileCase{"missing", BadTextFileCase::none, "", "Kritischer Fehler: Textdatei nicht gefunden.\n"},
        BadTextFileCase{"unreadable", BadTextFileCase::directory, "", "Kritischer Fehler: Textdatei nicht gefunden.\n"},
        BadTextFileCase{"empty_file", BadTextFileCase::file, "", "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n"},
        BadTextFileCase{"only_end_marker", BadTextFileCase::file,
                        "\xFE"
                        "ARTI0000\r\n\xFE",
                        "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n"},
        // The name line is cut by the end marker before its line end.
        BadTextFileCase{"title_without_name", BadTextFileCase::file, "Titel\r\nARTI0000\xFE",
                        "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n"},
        BadTextFileCase{"cut_by_file_end", BadTextFileCase::file, "Titel\r\nARTI0000",
                        "Kritischer Fehler: Inhaltsverzeichnis ist leer.\n"}),
    [](const testing::TestParamInfo<BadTextFileCase>& param_info) { return param_info.param.name; });

// The file ends without FEh: the complete entries are shown, the cut one is not.
TEST(Startup, SectionCutByTheFileEndKeepsItsCompleteEntries)
{
    MenuIssue issue;
    issue.write_issue({});
    std::string bytes;
    for (int i = 0; i < 2; ++i) {
        const Entry e = numbered_entry(i);
        bytes += e.title + "\r\n" + e.name + "\r\n";
    }
    bytes += numbered_entry(2).title + "\r\nARTI";
    issue.write_raw_text_file(bytes);
    const MenuRun run = issue.run(
        "wait-mode 0x101 10000\n"
        "wait-stable 300 10000\n"
        "key space\n"
        "wait-stable 300 10000\n"
        "snap page.png\n"
        "mouse 300 " + std::to_string(271 + 16 * 2 + 4) + "\nclick left\n"
        "key page-down\n"
        "wait-stable 200 10000\n"
        "key escape\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const Snapshot page = issue.snap("page.png");
    EXPECT_EQ(drawn_cells(page, 0), numbered_entry_cells(0));
    EXPECT_EQ(drawn_cells(page, 1), numbered_entry_cells(1));
    EXPECT_EQ(drawn_cells(page, 2), 0);
    EXPECT_TRUE(issue.reader_calls().empty());
}

}  // namespace
