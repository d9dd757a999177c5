/*
 * Checks what the print command sends to the printer file. A test starts the reader on an article,
 * calls print_block directly and mostly compares printed(), the bytes found in that file, with the
 * expected text. All of them work on the global reader_state, so a test can set or read its fields
 * around the call. Where a test needs another printer or a clean state, create_pc must come before
 * start, because it resets the reader and removes the old printer file.
 */
#include "reader/printing.h"

#include <cstring>

#include "reader_test_support.h"

namespace {

using Printing = ReaderProgram;

// The 30 lines of DRUCK___ as the printer gets them.
std::string printed_short_article()
{
    std::string bytes =
        "\n\r"
        "Titel ^5 Ende\n\r";
    for (int i = 2; i < 30; i++) bytes += "Zeile " + std::to_string(i) + "\n\r";
    return bytes + "\f";
}

TEST_F(Printing, BlockOf30LinesGoesOutLineFeedCarriageReturnThenFormFeed)
{
    start("DRUCK___");
    ASSERT_EQ(reader_state.last_line, 29);
    print_block();
    EXPECT_EQ(printed(), printed_short_article());
}

TEST_F(Printing, WholeLongLineIsPrintedBeyond80Columns)
{
    start("DRUCK___");
    std::string line(90, 'w');
    // 91 bytes are the 90 letters and the NUL that ends the line in its slot.
    std::memcpy(article_block.slots[0], line.c_str(), 91);
    // last_line is an inclusive index, so 0 leaves a block of one line.
    reader_state.last_line = 0;
    print_block();
    EXPECT_EQ(printed(), line + "\n\r\f");
}

TEST_F(Printing, PrintsTheBlockInMemoryWhateverPageIsShown)
{
    start("LANG____");
    for (int i = 0; i < 25; i++) next_page_step();  // block 1, its second page
    ASSERT_EQ(reader_state.block_base, 600);
    print_block();
    std::string expected;
    for (int i = 600; i < 1200; i++) expected += "Zeile " + std::to_string(i) + "\n\r";
    EXPECT_EQ(printed(), expected + "\f");
}

struct ReleaseCase {
    int x, y;
    bool prints;
};

TEST_F(Printing, ClickPrintsOnlyWhenReleasedInsideThePrintZone)
{
    // The cases sit on the edges: x 160 and 329 and y 400 and 463 still print, x 159, x 330 and y
    // 399 do not.
    const ReleaseCase cases[] = {{200, 450, true},  {160, 400, true},  {329, 463, true},
                                 {159, 450, false}, {330, 450, false}, {200, 399, false}};
    for (const ReleaseCase& c : cases) {
        create_pc(PcConfig{});
        start("DRUCK___");
        // Pressed in the zone before; the button is up at the first poll of the wait.
        mouse_left = 1;
        host_mouse_move(pc_, c.x, c.y);
        print_block();
        EXPECT_EQ(printed().empty(), !c.prints) << c.x << ", " << c.y;
        // Closed in each round, because the next create_pc resets reader_state and TearDown closes
        // only the file open at the end.
        close_text_file(reader_state.text);
    }
}

TEST_F(Printing, StuckPrinterIsGivenUpAfterABoundedWait)
{
    PcConfig config;
    config.printer_mode = 2;
    create_pc(config);
    start("DRUCK___");
    const uint64_t before = pc_clock_ms();
    print_block();
    const uint64_t waited = pc_clock_ms() - before;
    EXPECT_EQ(reader_state.print_abandoned, 1);
    EXPECT_GE(waited, PRINTER_READY_TIMEOUT_MS);
    EXPECT_LT(waited, 2 * PRINTER_READY_TIMEOUT_MS) << "one wait for the whole job, not one a byte";
    EXPECT_EQ(printed(), "");
    // The reader goes on: paging still works.
    next_page_step();
    EXPECT_EQ(reader_state.top_line, 25);
}

TEST_F(Printing, AbsentPrinterCostsNoWait)
{
    PcConfig config;
    config.printer_mode = 1;
    create_pc(config);
    start("DRUCK___");
    print_block();
    EXPECT_EQ(reader_state.print_abandoned, 0);
}

}  // namespace
