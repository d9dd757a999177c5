#include "reader/paging.h"

#include <vector>

#include "reader_test_support.h"

namespace {

using Paging = ReaderProgram;

std::string zeile(int n)
{
    return "Zeile " + std::to_string(n);
}

TEST_F(Paging, FirstPageAndBarAfterStartUp)
{
    const struct {
        const char* name;
        int bar;
    } cases[] = {{"KURZ25__", 399}, {"DRUCK___", 200}, {"SECHZIG_", 133},
                 {"LANG____", 8},   {"RIESIG__", 0},   {"LEER____", 399}};
    for (const auto& c : cases) {
        create_pc(PcConfig{});
        start(c.name);
        EXPECT_EQ(bar_length(), c.bar) << c.name;
        EXPECT_EQ(row(0), "") << c.name;  // line 0, the empty rest of the name line
        close_text_file(reader_state.text);
    }
}

TEST_F(Paging, SixtyLinesPage252510AndStop)
{
    start("SECHZIG_");
    EXPECT_EQ(row(24), zeile(24));
    next_page_step();
    EXPECT_EQ(row(0), zeile(25));
    EXPECT_EQ(bar_length(), 266);
    next_page_step();
    EXPECT_EQ(reader_state.top_line, 50);
    EXPECT_EQ(row(9), zeile(59));
    EXPECT_EQ(row(10), "");
    EXPECT_EQ(row(24), "");
    EXPECT_EQ(bar_length(), 399);

    // At the last page the text is not drawn again; only the bar is.
    pc_->video_memory[300 * 640 + 300] = 0x99;
    next_page_step();
    EXPECT_EQ(reader_state.top_line, 50);
    EXPECT_EQ(pc_->video_memory[300 * 640 + 300], 0x99);
    EXPECT_EQ(bar_length(), 399);

    previous_page_step();
    previous_page_step();
    EXPECT_EQ(reader_state.top_line, 0);
    EXPECT_EQ(row(1), zeile(1));
    pc_->video_memory[300 * 640 + 300] = 0x99;
    previous_page_step();
    EXPECT_EQ(pc_->video_memory[300 * 640 + 300], 0x99);
    EXPECT_EQ(bar_length(), 133);
}

TEST_F(Paging, BlockChangesForwardAndBackAt575)
{
    start("LANG____");
    for (int i = 0; i < 23; i++) next_page_step();
    ASSERT_EQ(reader_state.top_line, 575);
    EXPECT_EQ(row(0), zeile(575));
    EXPECT_EQ(row(24), zeile(599));
    EXPECT_EQ(bar_length(), 192);

    next_page_step();
    EXPECT_EQ(reader_state.block_base, 600);
    EXPECT_EQ(reader_state.top_line, 0);
    EXPECT_EQ(reader_state.last_line, 599);
    EXPECT_EQ(row(0), zeile(600));
    EXPECT_EQ(bar_length(), 200);  // page 24 of the article

    previous_page_step();
    EXPECT_EQ(reader_state.block_base, 0);
    EXPECT_EQ(reader_state.top_line, 575);
    EXPECT_EQ(row(0), zeile(575));
    EXPECT_EQ(row(24), zeile(599));

    // The last block holds lines 1200-1249.
    for (int i = 0; i < 49; i++) next_page_step();
    EXPECT_EQ(reader_state.block_base, 1200);
    EXPECT_EQ(reader_state.last_line, 49);
    EXPECT_EQ(reader_state.top_line, 25);
    EXPECT_EQ(row(24), zeile(1249));
}

TEST_F(Paging, ArticleEndingWithAFullBlockKeepsItsLastPage)
{
    start("GENAU600");
    for (int i = 0; i < 23; i++) next_page_step();
    ASSERT_EQ(reader_state.top_line, 575);
    pc_->video_memory[300 * 640 + 300] = 0x99;
    next_page_step();
    EXPECT_EQ(reader_state.block_base, 0);
    EXPECT_EQ(reader_state.top_line, 575);
    EXPECT_EQ(reader_state.last_line, 599);
    EXPECT_EQ(pc_->video_memory[300 * 640 + 300], 0x99) << "text not redrawn";
    EXPECT_EQ(row(0), zeile(575));
    EXPECT_STREQ(article_block.slots[0], "");
    EXPECT_STREQ(article_block.slots[599], "Zeile 599");
    // Paging back still walks the one block.
    previous_page_step();
    EXPECT_EQ(row(0), zeile(550));
}

TEST_F(Paging, PointerBackgroundIsTakenAgainAfterARedraw)
{
    start("SECHZIG_");
    move_mouse(0, 16 * 3);  // over row 3, "Zeile 3"
    next_page_step();       // row 3 now shows "Zeile 28"
    move_mouse(560, 440);   // the restore puts back the new page's pixels
    EXPECT_EQ(row(3), zeile(28));
}

// Paging back on the first page, or on at the last, leaves the text standing
// with the pointer drawn over it: the pixels saved under the pointer must
// stay those of the text, so moving on shows the text there again and no
// copy of the pointer. Near the bar too, whose columns the step draws anew.
TEST_F(Paging, APageThatStaysLeavesNoImageOfThePointerOnTheText)
{
    const struct {
        const char* step;
        int x, y;
    } cases[] = {{"previous on the first page", 300, 100},
                 {"next on the last page", 300, 100},
                 {"previous on the first page, beside the bar", 625, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        create_pc(PcConfig{});
        start("SECHZIG_");
        const bool forward = std::string(c.step).starts_with("next");
        if (forward) {
            next_page_step();
            next_page_step();
        }
        const auto text_under_pointer = [this, &c] {
            std::vector<uint8_t> text;
            for (int y = c.y; y < c.y + 20; y++)
                for (int x = c.x; x < c.x + 10 && x < 640; x++) text.push_back(pixel(x, y));
            return text;
        };
        const std::vector<uint8_t> text = text_under_pointer();
        const uint16_t top = reader_state.top_line;
        move_mouse(c.x, c.y);
        if (forward)
            next_page_step();
        else
            previous_page_step();
        ASSERT_EQ(reader_state.top_line, top) << "the page stays";
        move_mouse(10, 300);
        EXPECT_EQ(text_under_pointer(), text);
    }
}

// An article longer than a 16-bit line count admits: paging on stops at the
// last page that count reaches (lines 65500-65524) instead of wrapping the
// block base back to the article's start.
// A pointer whose top is at y 395 reaches 15 rows into the control panel
// (the test pointer's wedge, rows 0-9, covers panel lines 400-404),
// which a page step does not redraw: only its rows above the panel are taken
// again, so moving on leaves the panel as it was, without the pointer's image.
// The same for a pointer one row into the panel, and for one wholly in it,
// from the panel's top line on.
TEST_F(Paging, APointerReachingIntoThePanelLeavesNoImageThere)
{
    for (const int top : {381, 395, 399, 400, 410}) {
        SCOPED_TRACE("pointer top at y " + std::to_string(top));
        create_pc(PcConfig{});
        start("SECHZIG_");
        const auto panel_under_pointer = [this] {
            std::vector<uint8_t> panel;
            for (int y = 400; y < 430; y++)
                for (int x = 300; x < 310; x++) panel.push_back(pixel(x, y));
            return panel;
        };
        const std::vector<uint8_t> panel = panel_under_pointer();
        move_mouse(300, top);
        next_page_step();
        move_mouse(560, 440);
        EXPECT_EQ(panel_under_pointer(), panel);
        EXPECT_EQ(row(0), zeile(25));
    }
}

TEST_F(Paging, AHugeArticleStopsAtTheLastPageALineCountAdmits)
{
    const std::string text = std::string(
                                 "\xFE"
                                 "ENDLOS__\r\n")
                             + issue_fixture::numbered_lines(69999) + "\xFE\r\n";
    issue_fixture::write_file(issue_.path() / "vemi8txt.dat", text.data(), text.size());
    start("ENDLOS__");
    for (int i = 0; i < 2620; i++) next_page_step();
    EXPECT_EQ(reader_state.block_base, 65400);
    EXPECT_EQ(reader_state.top_line, 100);
    EXPECT_EQ(row(0), zeile(65500));
    EXPECT_EQ(row(24), zeile(65524));
    for (int i = 0; i < 30; i++) next_page_step();
    EXPECT_EQ(reader_state.block_base, 65400);
    EXPECT_EQ(reader_state.top_line, 100);
    EXPECT_EQ(row(0), zeile(65500));
    previous_page_step();
    EXPECT_EQ(row(0), zeile(65475));
}

// Paging forward from the first page and back again over articles whose
// lengths sit at the edges of a page and of the 600-line block: every page is
// reached in turn, shows its 25 lines (or the article's rest and empty rows),
// and the last page and the first page stop the paging.
TEST_F(Paging, EveryPageIsReachedBothWaysAtPageAndBlockEdges)
{
    for (const int lines : issue_fixture::PAGING_LINE_COUNTS) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        create_pc(PcConfig{});
        const std::string name = issue_fixture::paging_article_name(lines);  // the reader keeps the pointer
        start(name.c_str());
        const int last_top = (lines - 1) / 25 * 25;
        const auto page_top = [] { return reader_state.block_base + reader_state.top_line; };
        const auto expect_page = [&](int top) {
            ASSERT_EQ(page_top(), top);
            for (int r = 0; r < 25; r++) {
                const int line = top + r;
                EXPECT_EQ(row(r), line == 0 || line >= lines ? "" : zeile(line)) << "row " << r << " of page " << top;
            }
            EXPECT_GE(bar_length(), 0);
        };
        for (int top = 0;; top += 25) {
            expect_page(top);
            if (HasFatalFailure()) break;
            next_page_step();
            if (top == last_top) {
                EXPECT_EQ(page_top(), last_top) << "paged beyond the last page";
                break;
            }
        }
        expect_page(last_top);
        for (int top = last_top;; top -= 25) {
            expect_page(top);
            if (HasFatalFailure()) break;
            previous_page_step();
            if (top == 0) {
                EXPECT_EQ(page_top(), 0);
                break;
            }
        }
        close_text_file(reader_state.text);
    }
}

}  // namespace
