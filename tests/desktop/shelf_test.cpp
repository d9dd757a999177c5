// The shelf file: what is written reads back, damaged lines are skipped,
// names stay one issue each.
#include "desktop/shelf.h"

#include <gtest/gtest.h>

#include "tests/support/scratch_dir.h"

namespace {

// Exercises the shelf as a list in memory and as a text file. Entries enter through shelve, which
// settles name and order, go through write_shelf and read_shelf, and leave through unshelve. The
// file keeps one entry per line with tabs between its four fields.
TEST(Shelf, WhatIsWrittenReadsBackNewestFirstAndDamagedLinesAreSkipped)
{
    test_support::ScratchDir scratch("desktop-shelf");
    const std::string path = scratch.file("shelf");
    std::vector<ShelfEntry> shelf;
    std::string problem;
    ASSERT_TRUE(read_shelf(path, shelf, problem)) << "a missing shelf is an empty one: " << problem;
    EXPECT_TRUE(shelf.empty());

    shelve(shelf, {"ausgabe7", "/home/a/mags/ausgabe7.zip", "/d/issues/a7", 100});
    // Tab, newline and backslash would clash with the file's separators and escapes if written
    // raw. The times 100, 300, 200 are out of order on purpose: reading back 300, 200, 100 shows
    // sorting by time, not by insertion.
    shelve(shelf, {"tab\there", "/home/a/x\\y\nz", "/d/issues/odd", 300});
    shelve(shelf, {"vemi8", "", "/d/magazine", 200});
    ASSERT_TRUE(write_shelf(path, shelf, problem)) << problem;
    // Three bad lines: no tabs at all, four empty fields, and a folder that is not absolute.
    test_support::write_file(path, test_support::read_file(path) + "broken line\n\t\t\t\nname\tsrc\trelative\t5\n");

    std::vector<ShelfEntry> back;
    ASSERT_TRUE(read_shelf(path, back, problem)) << problem;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name, "tab\there");
    EXPECT_EQ(back[0].source, "/home/a/x\\y\nz");
    EXPECT_EQ(back[1].name, "vemi8");
    EXPECT_EQ(back[1].source, "");
    EXPECT_EQ(back[2].magazine_dir, "/d/issues/a7");
    EXPECT_EQ(back[2].last_read, 100);
}

TEST(Shelf, ANameStaysOneIssueAndForgettingTakesItOff)
{
    std::vector<ShelfEntry> shelf;
    shelve(shelf, {"mag", "/a/mag.zip", "/d/issues/mag-1", 1});
    shelve(shelf, {"mag", "/b/mag.lzh", "/d/issues/mag-2", 2});
    // Same source and folder as the first entry, so that one is renewed and keeps its name instead
    // of becoming a third.
    shelve(shelf, {"mag", "/a/mag.zip", "/d/issues/mag-1", 3});  // read again
    ASSERT_EQ(shelf.size(), 2u);
    EXPECT_EQ(shelf[0].source, "/a/mag.zip");
    EXPECT_EQ(shelf[0].last_read, 3);
    EXPECT_EQ(shelf[0].name, "mag");
    EXPECT_EQ(shelf[1].name, "mag (2)");
    EXPECT_TRUE(unshelve(shelf, "mag"));
    EXPECT_FALSE(unshelve(shelf, "mag"));
    ASSERT_EQ(shelf.size(), 1u);
    EXPECT_EQ(shelf[0].source, "/b/mag.lzh");
}

TEST(Shelf, IssueNamesComeFromTheFolderOrArchive)
{
    EXPECT_EQ(issue_name_of("/home/a/Ausgabe8/", false), "Ausgabe8");
    EXPECT_EQ(issue_name_of("/home/a/vemi.8", false), "vemi.8");
    EXPECT_EQ(issue_name_of("/home/a/VEMI8.ZIP", true), "VEMI8");
    // A leading dot starts the name, not an extension.
    EXPECT_EQ(issue_name_of("/home/a/.hidden", true), ".hidden");
}

}  // namespace
