/*
 * Checks the byte-wise reading of the text file: dropped carriage returns, byte 1Ah as the end, a
 * byte put back, and a file that cannot be opened. The first three write literal bytes to a
 * temporary file through TextFileFixture and drain it with read_all, which stops at the first
 * TEXT_END_OF_FILE. The TextFile carries the reading state from call to call, so the order of
 * reads, unread and rewind matters.
 */
#include "reader/text_file.h"

#include <gtest/gtest.h>

#include <string>

#include "sections_fixture.h"

namespace {

std::string read_all(TextFile& text)
{
    std::string bytes;
    for (int byte = read_text_byte(text); byte != TEXT_END_OF_FILE; byte = read_text_byte(text)) {
        bytes += static_cast<char>(byte);
    }
    return bytes;
}

TEST(TextFileReading, DropsEveryCarriageReturn)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open("a\r\nb\r\r\n\rc\rd\n");
    EXPECT_EQ(read_all(text), "a\nb\ncd\n");
}

TEST(TextFileReading, DosEndOfFileByteEndsUntilRewind)
{
    TextFileFixture fixture;
    // The length 5 counts a, b, 1Ah, c and d. The literal is split because c and d are hex digits
    // and would otherwise become part of the escape.
    TextFile& text =
        fixture.open(std::string("ab\x1A"
                                 "cd",
                                 5));
    EXPECT_EQ(read_all(text), "ab");
    // Reading on past the end keeps giving the end, never the bytes behind 1Ah.
    EXPECT_EQ(read_text_byte(text), TEXT_END_OF_FILE);
    EXPECT_EQ(read_text_byte(text), TEXT_END_OF_FILE);
    rewind_text_file(text);
    EXPECT_EQ(read_all(text), "ab");
}

TEST(TextFileReading, UnreadByteComesBackOnce)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open("xy");
    EXPECT_EQ(read_text_byte(text), 'x');
    unread_text_byte(text, 'x');
    EXPECT_EQ(read_all(text), "xy");
}

TEST(TextFileReading, MissingFileIsReportedAndReadsAsEmpty)
{
    TextFile text{nullptr, 1, -1};
    EXPECT_EQ(open_text_file(text, "/nonexistent/vemi8txt.dat"), 0);
    EXPECT_EQ(read_text_byte(text), TEXT_END_OF_FILE);
    rewind_text_file(text);
    EXPECT_EQ(read_text_byte(text), TEXT_END_OF_FILE);
    close_text_file(text);
}

}  // namespace
