/*
 * Checks both places where printed text ends up: standard output, which gets UTF-8, and the PC's
 * text screen, which keeps the code page 437 bytes with an attribute beside each. Tests that look
 * at the screen or cursor start from a fresh PC, so their text begins at row 0, column 0.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "pc/cp437.h"
#include "pc/pc.h"
#include "pc/testing.h"
#include "tests/support/scratch_dir.h"

namespace {

// A character takes at most three bytes in UTF-8, so the buffer holds the result for up to 512
// input bytes.
std::string utf8(const std::string& cp437)
{
    char out[3 * 512];
    std::size_t n = cp437_to_utf8(cp437.data(), cp437.size(), out, sizeof out);
    return std::string(out, n);
}

// Trailing blanks are cut. For a row of blanks only, find_last_not_of gives npos, and npos + 1
// wraps to 0, so the result is empty.
std::string row_text(const PcState* pc, int row)
{
    std::string s;
    for (int c = 0; c < PC_TEXT_COLUMNS; ++c) s += static_cast<char>(pc->text_screen[row][c][0]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

TEST(Console, CodePage437BecomesUtf8)
{
    struct Case {
        const char* cp437;
        const char* want;
    };
    const Case cases[] = {
        {"Bitte w\x84hle dein Sounddevice:", "Bitte wähle dein Sounddevice:"},
        {"Gr\x81\xE1"
         "e an \x8E\x99\x9A und \x94",
         "Grüße an ÄÖÜ und ö"},
        {"\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"},
        {"\xB0\xB1\xB2\xDB", "░▒▓█"},
        {"\x01\x02\x03\x7F", "☺☻♥⌂"},
        {"\xE0\xE3\xE6\xF8\xFD\xFE\xFF", "απµ°²■\u00A0"},
        {"Zeile\r\n", "Zeile\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(c.cp437), c.want) << c.cp437;
}

// C9h needs three bytes. With room for 3, 'a' leaves two and the result is 1; with room for 4,
// both fit.
TEST(Console, ACharacterThatDoesNotFitIsLeftOutWhole)
{
    char out[4];
    EXPECT_EQ(cp437_to_utf8("a\xC9", 2, out, 3), 1u);
    EXPECT_EQ(cp437_to_utf8("a\xC9", 2, out, 4), 4u);
}

TEST(Console, PrintWritesUtf8ToStandardOutput)
{
    pc_create_for_test();
    // Text still buffered must go out before descriptor 1 is redirected, or it would land in the
    // capture file.
    std::fflush(stdout);
    std::string path = test_support::program_scratch_dir().file("pc_console_stdout");
    int saved = dup(1);
    std::FILE* capture = std::fopen(path.c_str(), "w+");
    ASSERT_NE(capture, nullptr);
    dup2(fileno(capture), 1);
    pc_print(
        "Kritischer Fehler: Gr\x94\xE1"
        "e\n");
    // The printed text has to leave the buffer while descriptor 1 still points to the capture
    // file.
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    char buf[128] = {};
    std::rewind(capture);
    std::size_t n = std::fread(buf, 1, sizeof buf - 1, capture);
    std::fclose(capture);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(buf, n), "Kritischer Fehler: Größe\n");
}

TEST(Console, TheTextScreenGetsTheBytesAtTheCursor)
{
    PcState* pc = pc_create_for_test();
    // The carriage return goes back to column 0 without clearing, so '2' replaces only the '1' and
    // the cursor stops at column 1.
    pc_print("Bitte w\x84hle:\n1 - Keine\r2");
    EXPECT_EQ(row_text(pc, 0), "Bitte w\x84hle:");
    EXPECT_EQ(row_text(pc, 1), "2 - Keine");
    EXPECT_EQ(pc->text_screen[0][0][1], 0x07);
    EXPECT_EQ(pc->cursor_row, 1);
    EXPECT_EQ(pc->cursor_column, 1);
}

TEST(Console, LongLinesWrapAndRow25Scrolls)
{
    PcState* pc = pc_create_for_test();
    pc_print(std::string(85, 'x').c_str());
    EXPECT_EQ(row_text(pc, 1), "xxxxx");
    for (int i = 0; i < 30; ++i) pc_print(("line " + std::to_string(i) + "\n").c_str());
    EXPECT_EQ(pc->cursor_row, PC_TEXT_ROWS - 1);
    EXPECT_EQ(row_text(pc, PC_TEXT_ROWS - 2), "line 29");
    EXPECT_EQ(row_text(pc, 0), "line 6");
    EXPECT_EQ(row_text(pc, PC_TEXT_ROWS - 1), "");
}

TEST(Console, SettingTextModeClearsTheScreen)
{
    PcState* pc = pc_create_for_test();
    pc_print("vorher\n");
    Regs r;
    // Mode 13h leaves the text cursor alone, so the next text goes to row 1; mode 3 clears the
    // rows and homes the cursor.
    r.ax = 0x0013;
    pc_int10(r);
    pc_print("im Grafikmodus");
    EXPECT_EQ(row_text(pc, 1), "im Grafikmodus");
    r.ax = 0x0003;
    pc_int10(r);
    EXPECT_EQ(row_text(pc, 0), "");
    EXPECT_EQ(row_text(pc, 1), "");
    EXPECT_EQ(pc->cursor_row, 0);
}

}  // namespace
