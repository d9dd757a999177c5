/*
 * Checks that a line with colour and verbatim codes is interpreted alike when it is drawn on the
 * screen and when it is stripped for printing. The fixture opens a 640 by 480 screen and loads a
 * font whose glyphs spell out their own character codes, so cells_at can read text and colours
 * back from video memory. stripped collects the bytes of the printing side. One table of cases
 * gives the expected result of both for the same line.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "magtext/markup.h"
#include "pc/state.h"
#include "pc/testing.h"

namespace {

// Must differ from the colours the tests draw with, since cells_at takes a pixel of this value as
// the end of the text.
constexpr uint8_t BACKGROUND = 0x77;

// One drawn cell: the character and its colour.
struct Cell {
    uint8_t code;
    uint8_t colour;
    bool operator==(const Cell&) const = default;
};

// Without the casts a uint8_t would be printed as a character.
std::ostream& operator<<(std::ostream& out, const Cell& cell)
{
    return out << "{" << int(cell.code) << ", " << int(cell.colour) << "}";
}

// Every glyph shows itself: row 0 has its leftmost pixel set, so a drawn cell
// is seen, and row 1 holds the character code's bits.
class MagtextMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pc_ = pc_create_for_test();
        ASSERT_NE(pc_, nullptr);
        gfx_reset_state();
        open_vesa_mode(640, 480);
        // A glyph takes 16 bytes, one a row. 'A' (41h) gets 80h in row 0 and 41h in row 1, which
        // sets pixels 1 and 7 there.
        for (int c = 0; c < 256; ++c) {
            font_data[16 * c] = 0x80;
            font_data[16 * c + 1] = static_cast<uint8_t>(c);
        }
        std::memset(pc_->video_memory, BACKGROUND, 640 * 480);
    }

    uint8_t pixel(int x, int y) const { return pc_->video_memory[y * 640 + x]; }

    // The cells drawn at row y, up to the first cell left empty.
    std::vector<Cell> cells_at(int y) const
    {
        std::vector<Cell> cells;
        for (int k = 0; k < 80; ++k) {
            const uint8_t colour = pixel(8 * k, y);
            if (colour == BACKGROUND) break;
            uint8_t code = 0;
            for (int b = 0; b < 8; ++b)
                if (pixel(8 * k + b, y + 1) == colour) code |= static_cast<uint8_t>(0x80 >> b);
            cells.push_back({code, colour});
        }
        return cells;
    }

    PcState* pc_ = nullptr;
};

std::vector<Cell> cells_of(const std::string& text, uint8_t colour)
{
    std::vector<Cell> cells;
    for (unsigned char c : text) cells.push_back({c, colour});
    return cells;
}

std::vector<Cell> operator+(std::vector<Cell> a, const std::vector<Cell>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string stripped(const std::string& line)
{
    // Static, so that the lambda captures nothing and can convert to a plain function pointer. It
    // is cleared because it outlives the call.
    static std::string out;
    out.clear();
    strip_marked_line(line.c_str(), [](uint8_t b) { out.push_back(static_cast<char>(b)); });
    return out;
}

struct MarkupCase {
    const char* what;
    std::string line;
    uint8_t start_colour;
    std::vector<Cell> drawn;
    std::string printed;
};

// These two must stand before markup_cases: globals of one source file are initialised in order,
// and the table copies them.
const std::string A85(85, 'a');
const std::string A80(80, 'a');

// The colour after ^ is 250 plus the character's distance from '0', kept to a byte: ^3 gives 253,
// ^9 gives 259 - 256 = 3, and ^A gives 250 + 17 - 256 = 11. F8h takes the next byte itself as the
// colour, so '5' gives 53. ^01 turns verbatim mode on and ^00 turns it off; neither shows, even
// inside verbatim text. Codes take no cell, so 80 characters with five codes still fit.
const MarkupCase markup_cases[] = {
    {"plain text in the start colour", "Hallo", 33, cells_of("Hallo", 33), "Hallo"},
    {"^3 gives 253", "x^3Abc", 33, cells_of("x", 33) + cells_of("Abc", 253), "xAbc"},
    {"F8h 5 gives 53",
     "\xF8"
     "5Ab",
     255, cells_of("Ab", 53), "Ab"},
    {"^9 gives 3", "^9Z", 255, cells_of("Z", 3), "Z"},
    {"^6 gives 0", "^6Z^1Y", 255, cells_of("Z", 0) + cells_of("Y", 251), "ZY"},
    {"^A gives 11", "^AZ", 255, cells_of("Z", 11), "Z"},
    {"F8h b gives b",
     "\xF8"
     "\xC8"
     "Z",
     255, cells_of("Z", 200), "Z"},
    {"^0 before another byte gives 250", "^0Z", 33, cells_of("Z", 250), "Z"},
    {"^00 while off draws nothing", "^1a^00b", 33, cells_of("a", 251) + cells_of("b", 251), "ab"},
    {"verbatim shows the markers",
     "^01^5\xF8"
     "3^00^2x",
     33,
     cells_of("^5\xF8"
              "3",
              33)
         + cells_of("x", 252),
     "^5\xF8"
     "3x"},
    {"verbatim code inside verbatim", "^01^01a^00b", 33, cells_of("ab", 33), "ab"},
    {"the printer line", "^2Titel^01 ^5 ^00Ende", 33, cells_of("Titel", 252) + cells_of(" ^5 Ende", 252),
     "Titel ^5 Ende"},
    {"a trailing marker ends the line", "abc^", 33, cells_of("abc", 33), "abc"},
    {"a trailing marker in verbatim mode", "^01ab^", 33, cells_of("ab", 33), "ab"},
    {"a trailing F8h", "ab\xF8", 33, cells_of("ab", 33), "ab"},
    {"85 bytes draw 80 cells, print all", A85, 33, cells_of(A80, 33), A85},
    {"80 characters and 5 codes all drawn",
     std::string(16, 'a') + "^1" + std::string(16, 'a') + "^2" + std::string(16, 'a') + "^3" + std::string(16, 'a')
         + "^4" + std::string(16, 'a') + "^5",
     33,
     cells_of(std::string(16, 'a'), 33) + cells_of(std::string(16, 'a'), 251) + cells_of(std::string(16, 'a'), 252)
         + cells_of(std::string(16, 'a'), 253) + cells_of(std::string(16, 'a'), 254),
     A80},
    {"an empty line", "", 33, {}, ""},
};

}  // namespace

TEST_F(MagtextMarkupTest, LinesAreDrawnAndPrintedByTheOneRule)
{
    for (const MarkupCase& c : markup_cases) {
        SCOPED_TRACE(c.what);
        // Clearing is needed because cells left by a longer line before would be read as part of
        // this one.
        std::memset(pc_->video_memory, BACKGROUND, 640 * 480);
        draw_marked_line(c.line.c_str(), c.start_colour, 100);
        EXPECT_EQ(cells_at(100), c.drawn);
        EXPECT_EQ(stripped(c.line), c.printed);
    }
}

TEST_F(MagtextMarkupTest, DrawingStopsAtTheEightiethCellAndNeverTouchesTheNextRow)
{
    draw_marked_line(std::string(90, 'a').c_str(), 33, 32);
    EXPECT_EQ(cells_at(32).size(), 80u);
    // A cell 80 would begin at x = 640, which is (0, 33): left clear by the glyph of 'a'.
    EXPECT_EQ(pixel(0, 33), BACKGROUND);
}

TEST_F(MagtextMarkupTest, EveryLineStartsAfreshInTheCallersColour)
{
    draw_marked_line("^0a^01", 33, 0);
    draw_marked_line("^5b", 33, 16);
    draw_marked_line("c", 33, 32);
    EXPECT_EQ(cells_at(0), cells_of("a", 250));
    EXPECT_EQ(cells_at(16), cells_of("b", 255));
    EXPECT_EQ(cells_at(32), cells_of("c", 33));
    // The verbatim mode that the first line left on does not reach the next.
    draw_marked_line("^2d", 255, 48);
    // In verbatim mode this line would show three cells, ^, 2 and d, in colour 255.
    EXPECT_EQ(cells_at(48), cells_of("d", 252));
}

TEST(MagtextStripTest, AnOverlongLineEndsAtTheLastPosition)
{
    // Positions are counted in a byte: the 256 bytes a position can reach are printed, no more.
    const std::string line(300, 'b');
    EXPECT_EQ(stripped(line), std::string(256, 'b'));
    // The b's fill positions 0 to 254 and the ^ stands at 255, the last one. Its digit is out of
    // reach, so the marker ends the line and neither it nor the text behind it is printed.
    const std::string marker_at_end = std::string(255, 'b') + "^5cc";
    EXPECT_EQ(stripped(marker_at_end), std::string(255, 'b'));
}
