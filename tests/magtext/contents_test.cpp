/*
 * Feeds read_contents with exact byte sequences and checks the table it fills and the place in the
 * file where it stops. The input is pairs of lines, a title and a name, closed by a FEh byte or
 * the end of the file. read_from puts the bytes into a temporary file, reads them into a list
 * pre-filled with rubbish and returns the list with the byte that follows. last_entry is the index
 * of the last complete entry, not a count, and is 0xFFFF when there is none.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "magtext/contents.h"

namespace {

// The contents list as read from a file of exactly these bytes, and the byte
// that the file gives next.
struct ReadResult {
    ContentsList list;
    // An int, so that EOF stays distinct from a byte FFh.
    int next_byte;
};

ReadResult read_from(const std::string& bytes)
{
    ReadResult result;
    std::memset(&result.list, 0x5A, sizeof result.list);  // what an earlier run might have left
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    // ASSERT_NE would need a function returning void, so the early return is written out.
    if (file == nullptr) return result;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    // C requires repositioning between writing and reading on one stream; this also goes back to
    // the first byte.
    std::rewind(file);
    read_contents(file, result.list);
    result.next_byte = std::fgetc(file);
    std::fclose(file);
    return result;
}

std::string entry(const std::string& title, const std::string& name)
{
    return title + "\r\n" + name + "\r\n";
}

// Every slot of the table is zero-terminated within its room.
void expect_all_slots_terminated(const ContentsList& list)
{
    for (int i = 0; i < CONTENTS_MAX_ENTRIES; ++i) {
        // read_from fills the list with 5Ah, so a zero found here was put there by read_contents.
        ASSERT_NE(std::memchr(list.titles[i], 0, sizeof list.titles[i]), nullptr) << i;
        ASSERT_NE(std::memchr(list.names[i], 0, sizeof list.names[i]), nullptr) << i;
    }
}

}  // namespace

TEST(MagtextContentsTest, EntriesUpToTheFirstFEh)
{
    // The literal is split after \xFE because the E and D of the name are hex digits and would
    // join the escape.
    const ReadResult r = read_from(entry("^2Editorial", "EDITORIA") + entry("Spiele", "@") + "\xFE" "EDITORIA\r\n");
    EXPECT_EQ(r.list.last_entry, 1);
    EXPECT_STREQ(r.list.titles[0], "^2Editorial");
    EXPECT_STREQ(r.list.names[0], "EDITORIA");
    EXPECT_STREQ(r.list.titles[1], "Spiele");
    EXPECT_STREQ(r.list.names[1], "@");
    EXPECT_EQ(r.next_byte, 'E');  // the FEh is taken, the article section's name follows
    EXPECT_STREQ(r.list.titles[2], "");
    expect_all_slots_terminated(r.list);
}

TEST(MagtextContentsTest, WhereTheSectionEnds)
{
    struct Case {
        const char* what;
        std::string bytes;
        uint16_t last_entry;
        const char* last_title;  // of the last complete entry
        const char* last_name;
    };
    // A line end is CR plus whatever byte follows, so in "T1\r\xFEn1" the FEh is swallowed and
    // reading goes on to T2. An entry counts once its name has its line end: "T2\r\nn2\xFE" is
    // dropped whole and last_entry stays 0.
    const Case cases[] = {
        {"a FEh behind a CR is the dropped line end byte", "T1\r\xFEn1\r\nT2\r\nn2\r\n\xFE", 1, "T2", "n2"},
        {"a name cut by the FEh drops its entry", entry("T1", "n1") + "T2\r\nn2\xFE", 0, "T1", "n1"},
        {"a title alone before the FEh", entry("T1", "n1") + "T2\r\n\xFE", 0, "T1", "n1"},
        {"no FEh: the end of the file ends it", entry("T1", "n1") + entry("T2", "n2"), 1, "T2", "n2"},
        {"no FEh and a cut entry", entry("T1", "n1") + "T2\r\nn", 0, "T1", "n1"},
        {"an empty file", "", 0xFFFF, nullptr, nullptr},
        {"FEh at once",
         "\xFE"
         "ABCDEFGH\r\n",
         0xFFFF, nullptr, nullptr},
        {"a title only", "T1\r\n", 0xFFFF, nullptr, nullptr},
        {"a line end of CR and any byte", "T1\rxn1\ry\xFE", 0, "T1", "n1"},
        {"NUL bytes are stored like others", std::string("A\0B\r\nn\0\r\n", 9) + entry("T2", "n2") + "\xFE", 1, "T2",
         "n2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult r = read_from(c.bytes);
        EXPECT_EQ(r.list.last_entry, c.last_entry);
        if (c.last_title != nullptr) {
            EXPECT_STREQ(r.list.titles[c.last_entry], c.last_title);
            EXPECT_STREQ(r.list.names[c.last_entry], c.last_name);
        }
        // The slot behind the last complete entry holds nothing of a cut one.
        const int behind = static_cast<uint16_t>(c.last_entry + 1);
        // For an empty list 0xFFFF + 1 wraps to 0 in 16 bits, so slot 0 is the one checked.
        EXPECT_STREQ(r.list.titles[behind], "");
        EXPECT_STREQ(r.list.names[behind], "");
        expect_all_slots_terminated(r.list);
    }
}

TEST(MagtextContentsTest, OverlongLinesKeepWhatFitsAndTheEntriesStayInStep)
{
    const std::string long_title(300, 'T');
    const std::string long_name(20, 'N');
    // The title keeps 90 of 300 characters and the name 12 of 20. The rest of each line must be
    // consumed too, or it would be taken for the next line and "zwei" would miss slot 1.
    const ReadResult r = read_from(entry(long_title, long_name) + entry("zwei", "ZWEI0000") + "\xFE" "X");
    EXPECT_EQ(r.list.last_entry, 1);
    EXPECT_EQ(std::string(r.list.titles[0]), std::string(90, 'T'));
    EXPECT_EQ(std::string(r.list.names[0]), std::string(12, 'N'));
    EXPECT_STREQ(r.list.titles[1], "zwei");
    EXPECT_STREQ(r.list.names[1], "ZWEI0000");
    EXPECT_EQ(r.next_byte, 'X');
    expect_all_slots_terminated(r.list);
}

TEST(MagtextContentsTest, EntriesBeyond200AreReadButNotKept)
{
    std::string bytes;
    for (int i = 0; i < 500; ++i) bytes += entry("Titel " + std::to_string(i), "N" + std::to_string(i));
    // Slots 0 to 199 are filled; the other 300 entries must still be read past to reach the FEh.
    const ReadResult r = read_from(bytes + "\xFE" "Y");
    EXPECT_EQ(r.list.last_entry, 199);
    EXPECT_STREQ(r.list.titles[0], "Titel 0");
    EXPECT_STREQ(r.list.titles[199], "Titel 199");
    EXPECT_STREQ(r.list.names[199], "N199");
    EXPECT_EQ(r.next_byte, 'Y');  // reading still went on to the FEh
    expect_all_slots_terminated(r.list);
}
