// The reader program itself under the headless host, in a small issue.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "issue_fixture.h"
#include "snapshot.h"
#include "tests/support/program_run.h"

namespace {

// The outcome of a run reduced to what the tests compare: status stays -1 unless the program ended
// by itself, and output holds both streams.
struct ProgramRun {
    int status = -1;
    std::string output;
};

class EndToEnd : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return (issue_.path() / name).string(); }

    // Reads in binary so that the printer's line ends and form feed arrive unchanged. A file that
    // cannot be opened gives an empty string.
    std::string contents(const std::string& name) const
    {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the reader with the script (and with `argument` unless it is
    // empty), ended after a minute should it ever hang.
    ProgramRun run(const std::string& argument, const std::string& script, const std::string& variable = "")
    {
        test_support::RunOptions options;
        options.script = script;
        options.environment = {"VEMI_PRINTER=printer.out"};
        if (!variable.empty()) options.environment.push_back(variable);
        options.timeout_ms = 60000;
        // The first entry is the name the program sees as its own; the file actually started is
        // READER_PROGRAM. With an empty argument the reader gets nothing but this name, which the
        // start guard test needs.
        std::vector<std::string> argv = {"vemi8.-1-"};
        if (!argument.empty()) argv.push_back(argument);
        const test_support::ProgramRun run =
            test_support::run_program(issue_.path().string(), READER_PROGRAM, argv, options);
        ProgramRun result;
        // A timeout or a signal becomes -1, so it can be mistaken neither for success nor for the
        // reader's own error status 1.
        result.status = run.timed_out || run.signal != 0 ? -1 : run.status;
        // Standard output comes first and the error stream after it, so the order between the two
        // is lost; search for texts, not for their sequence.
        result.output = run.out + run.err;
        return result;
    }

    // Uses EXPECT because a function that returns a value cannot use ASSERT. After a failure the
    // caller still gets the empty snapshot, which row() and bar_length() accept.
    Snapshot snap(const std::string& name) const
    {
        Snapshot s = read_snapshot(file(name));
        EXPECT_EQ(s.error, "");
        EXPECT_EQ(s.width, 640);
        EXPECT_EQ(s.height, 480);
        return s;
    }

    // Turns the pixels of text row r back into a string, so that a page can be compared by its
    // words.
    static std::string row(const Snapshot& s, int r)
    {
        if (s.pixels.empty()) return "<no picture>";
        return issue_fixture::row_text([&s](int x, int y) { return s.at(x, y); }, r);
    }

    // Index of the last bar row in column 635: -1 without a bar, at most 399, and -2 when there is
    // no picture to index.
    static int bar_length(const Snapshot& s)
    {
        if (s.pixels.empty()) return -2;
        int len = -1;
        while (len < 399 && s.at(635, len + 1) == 246) len++;
        return len;
    }

    // Every test gets a fresh directory, but runs within one test share it: a later run writes its
    // snapshots over earlier ones of the same name.
    issue_fixture::IssueDirectory issue_;
};

// Waits for the graphics mode and a settled picture, then parks the pointer at y = 440, below the
// 400 rows of text, so that it does not cover what row() reads.
const char* const START =
    "wait-mode 0x101 5000\n"
    "wait-stable 200 5000\n"
    "mouse 560 440\n"
    "wait-stable 100 3000\n";

// A key by the script's name for it.
std::string key(const std::string& name)
{
    // The short sleep comes before the wait because a screen that has not yet reacted to the key
    // would also count as stable.
    return "key " + name + "\nsleep 30\nwait-stable 100 3000\n";
}

// The expected text of article line n; the number shows directly which line a screen row holds.
std::string zeile(int n)
{
    return "Zeile " + std::to_string(n);
}

TEST_F(EndToEnd, PagesOf25AndBlockChangesBothWays)
{
    std::string script = START;
    script += "snap p0.png\n" + key("page-down") + "snap p1.png\n";
    // The pages between go by without waiting for the screen to settle.
    for (int i = 0; i < 22; i++) script += "key page-down\nsleep 20\n";
    script += "wait-stable 100 3000\nsnap p23.png\n" + key("page-down") + "snap p24.png\n" + key("page-up")
              + "snap back.png\n";
    script += "key escape\nwait-mode 3 5000\n";
    const ProgramRun result = run("LANG____", script);
    ASSERT_EQ(result.status, 0) << result.output;

    const Snapshot p0 = snap("p0.png");
    EXPECT_EQ(row(p0, 0), "");
    EXPECT_EQ(row(p0, 1), zeile(1));
    EXPECT_EQ(row(p0, 24), zeile(24));
    EXPECT_EQ(bar_length(p0), 8);
    const Snapshot p1 = snap("p1.png");
    EXPECT_EQ(row(p1, 0), zeile(25));
    EXPECT_EQ(bar_length(p1), 16);
    const Snapshot p23 = snap("p23.png");
    EXPECT_EQ(row(p23, 0), zeile(575));
    EXPECT_EQ(row(p23, 24), zeile(599));
    const Snapshot p24 = snap("p24.png");
    EXPECT_EQ(row(p24, 0), zeile(600));
    EXPECT_EQ(row(p24, 24), zeile(624));
    EXPECT_EQ(bar_length(p24), 200);
    const Snapshot back = snap("back.png");
    EXPECT_EQ(row(back, 0), zeile(575));
    // Compares the whole picture, so the bar and the colours must also be restored after the block
    // change.
    EXPECT_EQ(back.pixels, p23.pixels);
}

TEST_F(EndToEnd, EndsOfTheArticleColourAndPrint)
{
    std::string script = START;
    script += "snap first.png\n" + key("up") + "snap first_again.png\n";
    script += key("page-down") + "snap last.png\n" + key("page-down") + "snap last_again.png\n";
    // Pressed in the print zone, released outside it: nothing is printed.
    script += "mouse 200 450\nbutton left down\nsleep 50\nmouse 100 200\nbutton left up\nwait-stable 100 3000\n";
    // The drag left the pointer over the text, so it goes back to the panel before the next
    // snapshot.
    script += "mouse 560 440\n" + key("p");
    script += key("c") + "snap red.png\n";
    script += "click right\nwait-mode 3 5000\n";
    const ProgramRun result = run("DRUCK___", script);
    ASSERT_EQ(result.status, 0) << result.output;

    const Snapshot first = snap("first.png");
    // A colour code in the middle of a line is shown as plain characters.
    EXPECT_EQ(row(first, 1), "Titel ^5 Ende");
    EXPECT_EQ(first.pixels, snap("first_again.png").pixels);
    const Snapshot last = snap("last.png");
    EXPECT_EQ(row(last, 0), zeile(25));
    EXPECT_EQ(row(last, 4), zeile(29));
    EXPECT_EQ(row(last, 5), "");
    EXPECT_EQ(bar_length(last), 399);
    EXPECT_EQ(last.pixels, snap("last_again.png").pixels);

    std::string printed =
        "\n\r"
        "Titel ^5 Ende\n\r";
    for (int i = 2; i < 30; i++) printed += zeile(i) + "\n\r";
    EXPECT_EQ(contents("printer.out"), printed + "\f") << "one print, from the P key";

    const Snapshot red = snap("red.png");
    // The first three bytes are red, green and blue of entry 0; the size has to be checked before
    // they are indexed.
    ASSERT_GE(red.palette.size(), 3u);
    EXPECT_GT(red.palette[0], 0);
    EXPECT_EQ(red.palette[1], 0);
    EXPECT_EQ(red.palette[2], 0);
}

// The wait for mode 3 stands between press and release, so a reader that ended only on the release
// would not reach that mode in time.
TEST_F(EndToEnd, EscapeAndRightButtonEndWhileStillHeld)
{
    const char* const holds[][2] = {{"key-down escape\n", "key-up escape\n"},
                                    {"button right down\n", "button right up\n"}};
    for (const auto& hold : holds) {
        const ProgramRun result = run("SECHZIG_", std::string(START) + hold[0] + "wait-mode 3 3000\n" + hold[1]);
        EXPECT_EQ(result.status, 0) << hold[0] << result.output;
    }
}

// The drawing paths are the run's choice: VEMI_WIDE_BYTES=off takes the
// plain ones, a value that is none of the choices is named and changes
// nothing, and every choice shows the same page.
TEST_F(EndToEnd, EveryDrawingPathChoiceShowsTheSamePage)
{
    const std::string script = std::string(START) + key("page-down") + "snap page.png\nkey escape\n";
    const ProgramRun plain = run("SECHZIG_", script, "VEMI_WIDE_BYTES=off");
    ASSERT_EQ(plain.status, 0) << plain.output;
    // An accepted value must pass without any message about the variable.
    EXPECT_EQ(plain.output.find("VEMI_WIDE_BYTES"), std::string::npos) << plain.output;
    const Snapshot on_plain = snap("page.png");
    EXPECT_EQ(row(on_plain, 0), zeile(25));
    for (const char* variable : {"VEMI_WIDE_BYTES=auto", "VEMI_WIDE_BYTES=plain"}) {
        SCOPED_TRACE(variable);
        const ProgramRun other = run("SECHZIG_", script, variable);
        ASSERT_EQ(other.status, 0) << other.output;
        const bool named = other.output.find("VEMI_WIDE_BYTES=\"plain\" is not one of auto, off") != std::string::npos;
        // A message is expected for "plain" and must be absent for "auto"; both runs still have to
        // end with status 0.
        EXPECT_EQ(named, std::string(variable).ends_with("plain")) << other.output;
        const Snapshot shown = snap("page.png");
        // Pixels are palette indices, so equal pixels could still look different; the palette has
        // to match as well.
        EXPECT_TRUE(shown.pixels == on_plain.pixels && shown.palette == on_plain.palette);
    }
}

// Starting without an article name is answered with a hint and status 0, while the two real
// failures give status 1 and their own message.
TEST_F(EndToEnd, StartGuardAndStartUpFailures)
{
    const ProgramRun guard = run("", "");
    EXPECT_EQ(guard.status, 0);
    EXPECT_NE(guard.output.find("Hehe, du Schlingel bist auf die Idee gekommen, dieses File in EXE umzubenennen?\n"
                                "Starte den Vemi aber trotzdem lieber mit vemi8.exe.\n"),
              std::string::npos)
        << guard.output;

    const ProgramRun unknown = run("FEHLT___", "");
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.output.find("Kritischer Fehler: Artikel nicht gefunden.\n"), std::string::npos) << unknown.output;

    // Removed only after the unknown-article run, which needs the text file to search. LANG____
    // exists in it, so the missing file is what makes this last run fail.
    std::filesystem::remove(file("vemi8txt.dat"));
    const ProgramRun no_text = run("LANG____", "");
    EXPECT_EQ(no_text.status, 1);
    EXPECT_NE(no_text.output.find("Kritischer Fehler: Textdatei nicht gefunden.\n"), std::string::npos)
        << no_text.output;
}

}  // namespace
