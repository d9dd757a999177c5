/*
 * Checks the command strings of turtle_run by the turtle's position and by the pixels it leaves on
 * a 640 x 350 screen. Position, colour and angle outlast a call, so a later string goes on where
 * the one before it stopped. Tests that need a known start therefore set them first.
 */
#include "intro/turtle.h"

#include <cmath>
#include <vector>

#include "intro_fixture.h"

class IntroTurtleTest : public IntroTest {
protected:
    void SetUp() override
    {
        // The override replaces the base class's SetUp, so that one has to be called here, before
        // the mode is opened.
        IntroTest::SetUp();
        open(mode_640x350);
    }

    std::vector<int> picture() const
    {
        std::vector<int> pixels;
        for (int y = 0; y < 350; y++)
            for (int x = 0; x < 640; x++) pixels.push_back(scr_point(x, y));
        return pixels;
    }
};

TEST_F(IntroTurtleTest, MoveToPlacesTheTurtleInTheMiddleOfThePixel)
{
    turtle_run("bm 105, 41");
    EXPECT_EQ(turtle_pixel_x(), 105);
    EXPECT_EQ(turtle_pixel_y(), 41);
    // Positions count in 1/256 of a pixel, and 128 is the half: 105 * 256 + 128 = 27008.
    EXPECT_EQ(intro_screen.turtle.x, 105 * 256 + 128);
    EXPECT_EQ(intro_screen.turtle.y, 41 * 256 + 128);
    EXPECT_EQ(count(0), 640 * 350);  // moving there draws nothing
}

TEST_F(IntroTurtleTest, DownZeroSetsThePixelUnderTheTurtle)
{
    turtle_run("bm 200, 100 c 15");
    turtle_run("ta0 d 0");
    EXPECT_EQ(scr_point(200, 100), 15);
    EXPECT_EQ(count(15), 1);
}

TEST_F(IntroTurtleTest, FullTurnGoesTheSameWayAsNoTurn)
{
    turtle_run("bm 300,100 c9 ta360 u 40 ta 360 d 10");
    std::vector<int> full = picture();
    scr_clear();
    turtle_run("bm 300,100 c9 ta0 u 40 ta 0 d 10");
    EXPECT_EQ(picture(), full);
    // Up 40 covers y = 100 to 60, and down 10 only retraces part of it.
    EXPECT_EQ(count(9), 41);
    EXPECT_EQ(scr_point(300, 60), 9);
}

TEST_F(IntroTurtleTest, QuarterTurnMovesLeftStretchedByTheAspect)
{
    turtle_run("bm 300,100 c 4 ta90 u 73");
    // 73 / (187 / 256) = 99.93 pixels to the left
    EXPECT_EQ(turtle_pixel_x(), 200);
    EXPECT_EQ(turtle_pixel_y(), 100);
    EXPECT_EQ(scr_point(200, 100), 4);
    EXPECT_EQ(scr_point(300, 100), 4);
    // The turtle goes from 300.5 to about 200.57, which is still pixel 200, so columns 200 to 300
    // are set.
    EXPECT_EQ(count(4), 101);
    // a negative angle counts as angle + 360: clockwise, to the right
    turtle_run("ta-90 bu 73");
    EXPECT_EQ(turtle_pixel_x(), 300);
}

TEST_F(IntroTurtleTest, BlankPrefixSkipsDrawingForOneMoveOnly)
{
    turtle_run("BM 100,100 C 7 TA 0 BU 20 D 5");
    EXPECT_EQ(scr_point(100, 100), 0);
    EXPECT_EQ(scr_point(100, 80), 7);
    EXPECT_EQ(scr_point(100, 85), 7);
    // Down 5 from y = 80 sets rows 80 to 85, both ends included.
    EXPECT_EQ(count(7), 6);
}

// A number of more than six digits counts as 999999: up by 1234567 and down
// by 999999 come back to the start.
TEST_F(IntroTurtleTest, NumbersAreHeldTo999999)
{
    // Without the limit the turtle would end 234568 rows above its start, and the last move would
    // draw nothing visible.
    turtle_run("BM 100,100 C 7 TA 0 BU 1234567 BD 999999 D 5");
    EXPECT_EQ(scr_point(100, 100), 7);
    EXPECT_EQ(scr_point(100, 105), 7);
    EXPECT_EQ(count(7), 6);
}

TEST_F(IntroTurtleTest, GarbageNeitherCrashesNorHangs)
{
    turtle_run("bm");
    turtle_run("x y z ! ta");
    turtle_run("u 99999999999999999999 d -");
    // Colour 15 is chosen only after the move far off the screen, so the count shows that drawing
    // out there leaves no pixel inside.
    turtle_run("bm -999999999, 999999999 c 15 u 5");
    EXPECT_EQ(count(15), 0);
}
