#include "reader/article_sections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "sections_fixture.h"

namespace {

// The block is 54 KB: kept off the stack.
struct Block {
    std::unique_ptr<ArticleBlock> block = std::make_unique<ArticleBlock>();
    ArticleBlock& operator*() { return *block; }
    const char* slot(int i) const { return block->slots[i]; }
};

// Three articles; the contents section names the second one too, which must
// never be taken for a section name.
std::string three_articles()
{
    return magazine_text(article_section("ERSTER_1", numbered_lines(3, 1)) +
                         "\xFE" "ZWEITER2 Rest der Zeile\r\n" + numbered_lines(2, 1) +
                         article_section("DRITTER3", numbered_lines(4, 1)) + "\xFE\r\n");
}

TEST(FindArticle, FindsEachSectionWhereverItLies)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(three_articles());
    Block block;

    ASSERT_EQ(find_article(text, "ERSTER_1"), 1);
    EXPECT_EQ(read_article_block(text, *block), 3);
    EXPECT_STREQ(block.slot(0), "");
    EXPECT_STREQ(block.slot(3), "Zeile 3");

    // The name appears in the contents section first; the section is what is found,
    // and the rest of its name line is line 0.
    ASSERT_EQ(find_article(text, "ZWEITER2"), 1);
    EXPECT_EQ(read_article_block(text, *block), 2);
    EXPECT_STREQ(block.slot(0), " Rest der Zeile");
    EXPECT_STREQ(block.slot(1), "Zeile 1");

    ASSERT_EQ(find_article(text, "DRITTER3"), 1);
    EXPECT_EQ(read_article_block(text, *block), 4);
    EXPECT_STREQ(block.slot(4), "Zeile 4");
}

TEST(FindArticle, UnknownOrShortNamesReportNoSection)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(three_articles() + article_section("KURZ", numbered_lines(2)));
    EXPECT_EQ(find_article(text, "FEHLT___"), 0);
    EXPECT_EQ(read_text_byte(text), TEXT_END_OF_FILE);
    // A name shorter than 8 bytes takes its line feed with it and never matches.
    EXPECT_EQ(find_article(text, "KURZ"), 0);
    // Not a prefix match either.
    EXPECT_EQ(find_article(text, "ERSTER"), 0);
    // A later search starts from the beginning again.
    EXPECT_EQ(find_article(text, "DRITTER3"), 1);
}

// The line feed that cuts a name short ends the name: the name with it
// matches (the carriage return before it is never read), and the bytes behind it are the section's lines, or the next
// section, whose separator stays for the search.
TEST(FindArticle, ANameCutShortByItsLineFeedEndsThere)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(magazine_text(article_section("KURZ", numbered_lines(2, 1)) + article_section("X", "")
                                                + article_section("DANACH_1", numbered_lines(3, 1))));
    Block block;
    ASSERT_EQ(find_article(text, "KURZ\n"), 1);
    EXPECT_EQ(read_article_block(text, *block), 1);
    EXPECT_STREQ(block.slot(0), "Zeile 1");
    ASSERT_EQ(find_article(text, "X\n"), 1);
    EXPECT_EQ(read_article_block(text, *block), -1);
    ASSERT_EQ(find_article(text, "DANACH_1"), 1);
    EXPECT_EQ(read_article_block(text, *block), 3);
}

TEST(FindArticle, FileWithoutSeparatorReportsNoSection)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(magazine_text(""));
    EXPECT_EQ(find_article(text, "ERSTER_1"), 0);
    TextFile& cut =
        fixture.open(magazine_text("\xFE"
                                   "ERST"));
    EXPECT_EQ(find_article(cut, "ERST"), 0);
}

struct CountCase {
    int lines;  // after the empty line 0
    uint16_t counted;
};

TEST(CountArticleLines, RoundsUpToWholePages)
{
    // Line 0 (the empty rest of the name line) counts as a line. The count
    // stops at 65525, the largest whose rounding still fits 16 bits.
    const CountCase cases[] = {{0, 25},        {24, 25},       {25, 50},       {59, 75},
                               {599, 600},     {600, 625},     {65499, 65500}, {65500, 65525},
                               {65524, 65525}, {65525, 65525}, {80000, 65525}};
    TextFileFixture fixture;
    for (const CountCase& c : cases) {
        TextFile& text = fixture.open(magazine_text(article_section("ARTIKEL1", numbered_lines(c.lines, 1))
                                                    + article_section("ARTIKEL2", numbered_lines(40)))
                                      + "\xFE");
        ASSERT_EQ(find_article(text, "ARTIKEL1"), 1);
        EXPECT_EQ(count_article_lines(text), c.counted) << c.lines + 1 << " lines";
    }
}

TEST(CountArticleLines, ArticleWithoutALineCountsZero)
{
    TextFileFixture fixture;
    TextFile& text =
        fixture.open(magazine_text("\xFE"
                                   "LEER____"
                                   "\xFE"
                                   "ANDERER1\r\nx\r\n\xFE"));
    Block block;
    ASSERT_EQ(find_article(text, "LEER____"), 1);
    EXPECT_EQ(count_article_lines(text), 0);
    ASSERT_EQ(find_article(text, "LEER____"), 1);
    EXPECT_EQ(read_article_block(text, *block), -1);
}

TEST(ReadArticleBlock, StopsAt600LinesAndLosesTheNextFirstByte)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(magazine_text(article_section("LANG____", numbered_lines(700, 1))) + "\xFE");
    Block block;
    ASSERT_EQ(find_article(text, "LANG____"), 1);
    EXPECT_EQ(read_article_block(text, *block), 599);
    EXPECT_STREQ(block.slot(0), "");
    EXPECT_STREQ(block.slot(599), "Zeile 599");
    // The first byte of line 600 ("Zeile 600") has been read and is gone.
    EXPECT_EQ(read_text_byte(text), 'e');
}

TEST(ReadArticleBlock, BytesAfterTheLastLineFeedFormNoLine)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(magazine_text(article_section("ARTIKEL1", numbered_lines(24, 1))
                                                + "halbe Zeile\xFE"
                                                  "ARTIKEL2\r\n"));
    Block block;
    ASSERT_EQ(find_article(text, "ARTIKEL1"), 1);
    EXPECT_EQ(read_article_block(text, *block), 24);
    // 25 closed lines: the half line would make it 26, a second page.
    ASSERT_EQ(find_article(text, "ARTIKEL1"), 1);
    EXPECT_EQ(count_article_lines(text), 25);
}

TEST(ReadArticleBlock, EndOfFileEndsTheLastSection)
{
    TextFileFixture fixture;
    // No final separator, and the 1Ah hides what follows it.
    TextFile& text = fixture.open(magazine_text(article_section("ENDE____", numbered_lines(26, 1))) +
                                  "\x1A" "Zeile X\r\n\xFE" "NACHHER1\r\n");
    Block block;
    ASSERT_EQ(find_article(text, "ENDE____"), 1);
    EXPECT_EQ(count_article_lines(text), 50);
    ASSERT_EQ(find_article(text, "ENDE____"), 1);
    EXPECT_EQ(read_article_block(text, *block), 26);
    EXPECT_STREQ(block.slot(26), "Zeile 26");
    EXPECT_EQ(find_article(text, "NACHHER1"), 0);
}

TEST(ReadArticleBlock, CarriageReturnsNeverReachASlot)
{
    TextFileFixture fixture;
    TextFile& text =
        fixture.open(magazine_text("\xFE"
                                   "CR_TEST_\r\r\nei\rns\r\r\nzwei\n\xFE"));
    Block block;
    ASSERT_EQ(find_article(text, "CR_TEST_"), 1);
    EXPECT_EQ(read_article_block(text, *block), 2);
    EXPECT_STREQ(block.slot(0), "");
    EXPECT_STREQ(block.slot(1), "eins");
    EXPECT_STREQ(block.slot(2), "zwei");
}

TEST(SkipArticleLines, BlocksFollowOneAnother)
{
    TextFileFixture fixture;
    // Lines 0-1249: block 0 holds 0-599, block 1 600-1199, block 2 1200-1249.
    TextFile& text = fixture.open(magazine_text(article_section("LANG____", numbered_lines(1249, 1))) + "\xFE");
    Block block;
    const struct {
        uint16_t base;
        int16_t last;
        const char* first;
    } cases[] = {{600, 599, "Zeile 600"}, {1200, 49, "Zeile 1200"}, {1250, -1, nullptr}, {5000, -1, nullptr}};
    for (const auto& c : cases) {
        ASSERT_EQ(find_article(text, "LANG____"), 1);
        skip_article_lines(text, c.base);
        EXPECT_EQ(read_article_block(text, *block), c.last) << c.base;
        if (c.first != nullptr) {
            EXPECT_STREQ(block.slot(0), c.first);
        }
    }
}

TEST(SkipArticleLines, ExactMultipleOf600LeavesAnEmptyBlock)
{
    TextFileFixture fixture;
    TextFile& text = fixture.open(magazine_text(article_section("GENAU600", numbered_lines(599, 1))
                                                + article_section("DANACH__", numbered_lines(5, 1)))
                                  + "\xFE");
    Block block;
    ASSERT_EQ(find_article(text, "GENAU600"), 1);
    EXPECT_EQ(count_article_lines(text), 600);
    ASSERT_EQ(find_article(text, "GENAU600"), 1);
    skip_article_lines(text, 600);
    EXPECT_EQ(read_article_block(text, *block), -1);
    // Skipping past the end never walks into the next section.
    ASSERT_EQ(find_article(text, "GENAU600"), 1);
    skip_article_lines(text, 650);
    EXPECT_EQ(read_article_block(text, *block), -1);
}

TEST(ReadArticleBlock, LongLinesKeep90BytesAndStayInTheirSlot)
{
    const std::string long_line(300, 'L');
    const std::string line_89(89, 'M');
    const std::string line_88(88, 'K');
    TextFileFixture fixture;
    TextFile& text =
        fixture.open(magazine_text(article_section(
                         "BREIT___", line_88 + "\r\n" + long_line + "\r\nnach\r\n" + line_89 + "\r\nletzte\r\n"))
                     + "\xFE");
    Block block;
    std::memset(block.block->slots, 'Z', sizeof block.block->slots);
    ASSERT_EQ(find_article(text, "BREIT___"), 1);
    EXPECT_EQ(read_article_block(text, *block), 5);
    EXPECT_EQ(std::string(block.slot(1)), line_88);
    EXPECT_EQ(std::string(block.slot(2)), std::string(90, 'L'));
    EXPECT_STREQ(block.slot(3), "nach");
    EXPECT_EQ(std::string(block.slot(4)), line_89);
    EXPECT_STREQ(block.slot(5), "letzte");
    // Counting and skipping take the long line as one line, as the block does.
    ASSERT_EQ(find_article(text, "BREIT___"), 1);
    EXPECT_EQ(count_article_lines(text), 25);
    ASSERT_EQ(find_article(text, "BREIT___"), 1);
    skip_article_lines(text, 3);
    EXPECT_EQ(read_article_block(text, *block), 2);
    EXPECT_STREQ(block.slot(0), "nach");
}

}  // namespace
