/*
 * Checks that spark_beam leaves its horizontal trace and nothing else, by counting pixels after it
 * returns. Some tests repeat the beam under several random seeds, so that the result does not hang
 * on one run of random numbers.
 */
#include "intro/spark_beam.h"

#include "intro_fixture.h"

using IntroSparkBeamTest = IntroTest;

TEST_F(IntroSparkBeamTest, TwoStepBeamOnBlackLeavesOnlyItsTrace)
{
    open(mode_320x200);
    for (uint64_t seed : {1ull, 2ull, 77ull}) {
        scr_clear();
        rnd_seed(seed);
        // The trace starts one pixel to the right of the given x: length 2 from x = 61 gives 62
        // and 63.
        spark_beam(260, 180, 61, 151, 2, 121, 0);
        EXPECT_EQ(scr_point(62, 151), 121);
        EXPECT_EQ(scr_point(63, 151), 121);
        EXPECT_EQ(count_not(0), 2) << "seed " << seed;
    }
}

TEST_F(IntroSparkBeamTest, ZeroLengthDrawsNothing)
{
    open(mode_320x200);
    for (uint64_t seed : {1ull, 2ull}) {
        rnd_seed(seed);
        spark_beam(260, 180, 61, 151, 0, 121, 0);
        EXPECT_EQ(count_not(0), 0) << "seed " << seed;
    }
}

TEST_F(IntroSparkBeamTest, LongBeamTracesItsRowAndTakesAwayItsSparks)
{
    open(mode_320x200);
    scr_fill_box(0, 0, 319, 10, 33);  // above the beams' paths: must stay
    spark_beam(260, 180, 12, 16, 187, 1, 0);
    for (int x = 13; x <= 199; x++) ASSERT_EQ(scr_point(x, 16), 1) << x;
    EXPECT_EQ(count(1), 187);
    EXPECT_EQ(count(33), 320 * 11);
    EXPECT_EQ(count_not(0), 187 + 320 * 11);
}

TEST_F(IntroSparkBeamTest, NegativeLengthRunsToTheLeft)
{
    open(mode_320x200);
    // The steps count down from 1 to the length, so -3 traces the five pixels 101 to 97 and not
    // three.
    spark_beam(260, 180, 100, 60, -3, 5, 0);
    for (int x : {98, 99, 100, 101}) EXPECT_EQ(scr_point(x, 60), 5) << x;  // t = 1, 0, -1, -2, -3
    EXPECT_EQ(scr_point(97, 60), 5);
    EXPECT_EQ(count(5), 5);
    spark_beam(260, 180, 100, 80, 0, 6, 0);  // length 0: nothing
    EXPECT_EQ(count(6), 0);
}
