/*
 * Checks how the intro's number helpers round, floor, limit and print, mostly at halves, below
 * zero and far outside the range of int.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "intro/numeric.h"

TEST(IntroNumeric, NearestTakesAHalfToTheEvenNeighbour)
{
    struct Case {
        double value;
        int expected;
    };
    // A half goes to the even side, so 215.5 and 216.5 both give 216.
    const Case cases[] = {{4.5, 4},   {5.5, 6},  {215.5, 216}, {216.5, 216}, {-0.5, 0},
                          {-1.5, -2}, {2.49, 2}, {2.51, 3},    {-3.7, -4}};
    for (const Case& c : cases) EXPECT_EQ(nearest(c.value), c.expected) << c.value;
}

TEST(IntroNumeric, FloorGoesDownAlsoBelowZero)
{
    EXPECT_EQ(floor_int(0.999), 0);
    // A cast to int would cut this to 0.
    EXPECT_EQ(floor_int(-0.001), -1);
    EXPECT_EQ(floor_int(62.9999), 62);
}

TEST(IntroNumeric, WildValuesAreHeldInsteadOfOverflowing)
{
    // Results are held within 2^30 either way, and NaN becomes 0.
    EXPECT_EQ(nearest(1e300), 1 << 30);
    EXPECT_EQ(nearest(-1e300), -(1 << 30));
    EXPECT_EQ(nearest(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(IntroNumeric, NumberTextHasABlankForTheSignOfNonNegativeNumbers)
{
    struct Case {
        long value;
        const char* text;
    };
    const Case cases[] = {{0, " 0"}, {5, " 5"}, {-5, "-5"}, {360, " 360"}, {-360, "-360"}};
    for (const Case& c : cases) {
        char text[NUMBER_TEXT_SIZE];
        number_text(c.value, text);
        EXPECT_EQ(std::string(text), c.text);
    }
}
