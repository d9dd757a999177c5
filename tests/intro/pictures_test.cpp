/*
 * Checks the stored letter pictures and the routines that draw them, by working out the expected
 * pixels from picture_rows and comparing them with the screen. The letter 'U' is a transparent
 * cell; for draw_picture and the figure, another letter gives the colour letter minus 'F', plus
 * the offset where one is passed. The pictures lie one after another in one row store whose read
 * position moves on as rows are drawn, so the order of the draw and picture_restore calls decides
 * which picture appears.
 */
#include <cstring>
#include <set>
#include <string>

#include "intro_fixture.h"

using IntroPicturesTest = IntroTest;

namespace {

struct Picture {
    int first_row, rows, width;
    const char* letters;
};
// Each first row is the sum of the heights before it: 0 for the logo, 22 for the figure and 22 +
// 105 = 127 for the emblem, whose 47 rows end before row 174.
const Picture logo = {0, LOGO_HEIGHT, LOGO_WIDTH, "FU"};
const Picture figure = {LOGO_HEIGHT, FIGURE_HEIGHT, FIGURE_WIDTH, "FJMRU"};
const Picture emblem = {LOGO_HEIGHT + FIGURE_HEIGHT, EMBLEM_HEIGHT, EMBLEM_WIDTH, "OU"};

double drawn_share(const Picture& p)
{
    int drawn = 0;
    for (int r = 0; r < p.rows; r++)
        for (int c = 0; c < p.width; c++) drawn += picture_rows[p.first_row + r][c] != 'U';
    return static_cast<double>(drawn) / (p.rows * p.width);
}

}  // namespace

TEST_F(IntroPicturesTest, StoreHoldsThreePicturesOfTheirSizesAndLetters)
{
    for (const Picture& p : {logo, figure, emblem}) {
        std::set<char> seen;
        for (int r = 0; r < p.rows; r++) {
            const char* row = picture_rows[p.first_row + r];
            // This must hold before the cells are looked at: strchr also finds the terminating
            // zero, so a row that is too short would pass the letter check and then be read past
            // its end.
            ASSERT_EQ(std::strlen(row), static_cast<size_t>(p.width)) << "row " << p.first_row + r;
            for (int c = 0; c < p.width; c++) {
                ASSERT_NE(std::strchr(p.letters, row[c]), nullptr) << "row " << p.first_row + r << " letter " << c + 1;
                seen.insert(row[c]);
            }
        }
        EXPECT_EQ(seen.size(), std::strlen(p.letters)) << p.letters;  // every letter occurs
    }
    EXPECT_EQ(std::string(picture_rows[mark_emblem]),
              std::string(27, 'U') + std::string(16, 'O') + std::string(27, 'U'));
    EXPECT_NEAR(drawn_share(logo), 0.5, 0.1);
    EXPECT_NEAR(drawn_share(figure), 0.4, 0.05);
    EXPECT_NEAR(drawn_share(emblem), 0.5, 0.1);
}

TEST_F(IntroPicturesTest, ReadingOrderOverTheWholeRun)
{
    open(mode_320x200);
    EXPECT_EQ(picture_store.position, mark_logo);
    draw_picture(22, 30, 10, 1);
    EXPECT_EQ(picture_store.position, 22);
    picture_restore(mark_emblem);
    EXPECT_EQ(picture_store.position, 127);
    draw_picture(47, 210, 1, 1);
    EXPECT_EQ(picture_store.position, 174);
    picture_restore(mark_logo);
    EXPECT_EQ(picture_store.position, 0);
    open(mode_640x350);
    draw_picture(22, 237, 227, 0);
    EXPECT_EQ(picture_store.position, 22);
    // One pass over the figure's 105 rows serves both copies, so the position goes from 22 to 127
    // and no further.
    draw_figure_twice(7, 215);
    EXPECT_EQ(picture_store.position, 127);
    draw_picture(47, 287, 264, 0);
    EXPECT_EQ(picture_store.position, 174);
    EXPECT_STREQ(picture_read_row(), "");  // past the end: an empty row, the position stays
    EXPECT_EQ(picture_store.position, 174);
    open(mode_320x200);
    picture_restore(mark_logo);
    beam_picture(60, 150);
    EXPECT_EQ(picture_store.position, 22);
}

TEST_F(IntroPicturesTest, PlainPictureKeepsThePixelsUnderTransparentCells)
{
    open(mode_320x200);
    scr_fill_box(0, 0, 319, 199, 140);
    // Rows and columns count from 1, so the first cell lands on x = 31, y = 11. 'F' is 0, and the
    // offset 1 makes it colour 1.
    draw_picture(22, 30, 10, 1);
    for (int row = 1; row <= 22; row++)
        for (int col = 1; col <= 174; col++) {
            char letter = picture_rows[row - 1][col - 1];
            ASSERT_EQ(scr_point(30 + col, 10 + row), letter == 'U' ? 140 : 1) << col << "," << row;
        }
    EXPECT_EQ(count(1) + count(140), 320 * 200);
    picture_restore(mark_emblem);
    draw_picture(47, 210, 1, 1);
    EXPECT_EQ(scr_point(211 + 27, 2), 10);  // the emblem's first "O", offset 1
    EXPECT_EQ(scr_point(211 + 26, 2), 140);
}

TEST_F(IntroPicturesTest, FigureTwiceInItsColoursWithColourSevenShownBlack)
{
    open(mode_640x350);
    picture_restore(static_cast<PictureMark>(LOGO_HEIGHT));
    // A colour other than black first, so that the zeros below prove that drawing the figure
    // cleared entry 7.
    pc_->dac[7][0] = pc_->dac[7][1] = pc_->dac[7][2] = 42;
    draw_figure_twice(7, 215);
    EXPECT_EQ(pc_->dac[7][0] + pc_->dac[7][1] + pc_->dac[7][2], 0);
    for (int row = 0; row < FIGURE_HEIGHT; row++) {
        const char* line = picture_rows[LOGO_HEIGHT + row];
        EXPECT_EQ(scr_point(632, 215 + row), 0) << "letter 1 is never drawn";
        for (int col = 2; col <= FIGURE_WIDTH; col++) {
            // 'F', 'J', 'M' and 'R' give 0, 4, 7 and 12. This copy is mirrored: column 2 is at x =
            // 631 and higher columns lie further left.
            int expected = line[col - 1] == 'U' ? 0 : line[col - 1] - 70;
            ASSERT_EQ(scr_point(633 - col, 215 + row), expected) << col << "," << row;
        }
    }
    // The half-size copy: the last row written to a screen row wins where it is not transparent.
    for (int y = 215; y <= 267; y++)
        for (int x = 8; x <= 114; x++) {
            int expected = 0;
            for (int row = 0; row < FIGURE_HEIGHT; row++) {
                // Halves go to the even row, so rows 1, 2 and 3 (215.5, 216 and 216.5) all fall on
                // y = 216, while row 4 alone falls on 217. Across, x = 8 takes letter 2 and x = 9
                // letter 4.
                if (nearest(215 + row / 2.0) != y) continue;
                char letter = picture_rows[LOGO_HEIGHT + row][2 * (x - 7) - 1];
                if (letter != 'U') expected = letter - 70;
            }
            ASSERT_EQ(scr_point(x, y), expected) << x << "," << y;
        }
    std::set<int> colours;
    for (int y = 215; y <= 319; y++)
        for (int x = 419; x <= 631; x++) colours.insert(scr_point(x, y));
    EXPECT_EQ(colours, (std::set<int>{0, 4, 7, 12}));
}

TEST_F(IntroPicturesTest, BeamedLogoUsesEverySecondCellOfEverySecondRow)
{
    open(mode_320x200);
    beam_picture(60, 150);
    for (int row = 1; row <= 21; row += 2) {
        const char* line = picture_rows[row];  // rows 2, 4, ... counted from 1
        for (int x = 0; x < 320; x++) {
            int col1 = x - 61, col2 = x - 62;  // a used cell col is traced at x = 61 + col and 62 + col
            // Just one of the two differences is odd, so a pixel belongs to one cell at most: x =
            // 62 and 63 to column 1, x = 64 and 65 to column 3. The range tests stand before
            // line[], which would otherwise be read at negative indexes left of the logo.
            bool traced = (col1 >= 1 && col1 % 2 == 1 && col1 <= 173 && line[col1 - 1] != 'U')
                          || (col2 >= 1 && col2 % 2 == 1 && col2 <= 173 && line[col2 - 1] != 'U');
            ASSERT_EQ(scr_point(x, 150 + row), traced ? row + 120 : 0) << x << "," << 150 + row;
        }
    }
    for (int y = 0; y < 200; y++) {
        if (y >= 151 && y <= 171 && y % 2 == 1) continue;
        for (int x = 0; x < 320; x++) ASSERT_EQ(scr_point(x, y), 0) << x << "," << y;
    }
}
