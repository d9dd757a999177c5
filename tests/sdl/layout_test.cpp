// The picture's place in the window and the pointer's way into the driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

#include "hosts/shared/layout.h"

namespace {

// The picture's width is multiplied by a whole number and the height follows as three quarters of
// that width, whatever the picture's own height. That is why 640 x 350 and 640 x 400 both end up
// as 640 x 480.
TEST(Layout, IntegerScalingFillsA43PictureAtWholeMultiplesOrLetterboxed)
{
    struct Case {
        // Window size, picture size, then the rectangle expected in window pixels.
        int ww, wh, pw, ph;
        PictureRect r;
    } cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},
        {1280, 960, 640, 480, {0, 0, 1280, 960}},
        {1920, 1080, 640, 480, {320, 60, 1280, 960}},  // 3x would be 1440 high
        {1280, 960, 320, 200, {0, 0, 1280, 960}},      // 13h: 4 x 320 wide, 4:3 high
        {1000, 700, 320, 200, {180, 110, 640, 480}},   // 3 x would be 720 high
        {1000, 700, 640, 350, {180, 110, 640, 480}},   // 10h
        {1000, 700, 640, 400, {180, 110, 640, 480}},   // text mode
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {400, 400, 640, 480, {0, 50, 400, 300}},  // smaller than one multiple: fitted
        {800, 300, 640, 480, {200, 0, 400, 300}},
    };
    // For 320 x 200 in 1000 x 700, three times the width is 960 and needs 720 lines, so two times
    // is taken: 640 x 480, with margins of (1000 - 640) / 2 = 180 and (700 - 480) / 2 = 110. In a
    // 400 x 400 window not even one multiple fits, and the picture is shrunk to 400 x 300 instead
    // of vanishing.
    for (const Case& c : cases) {
        PictureRect r = place_picture(c.ww, c.wh, c.pw, c.ph, ScalingMode::integer);
        SCOPED_TRACE(testing::Message() << c.ww << "x" << c.wh << " showing " << c.pw << "x" << c.ph);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

// Fullscreen on common screens: the 4:3 picture takes the screen's whole
// height, centred; with square pixels 320 x 200 is 16:10.
TEST(Layout, SharpAndSquareScalingFillTheScreen)
{
    // The tighter side decides. At 1366 x 768 the height gives 768 * 4 / 3 = 1024 columns and a
    // left margin of 342 / 2 = 171; at 1000 x 1000 the width gives 750 lines and a top margin of
    // 125. Square pixels keep the picture's own shape: 640 x 400 at 768 lines is 1228.8 wide, cut
    // to 1228. The integer row shows the contrast, since twice 640 x 480 would be 960 high.
    struct Case {
        ScalingMode mode;
        int ww, wh, pw, ph;
        PictureRect r;
    } cases[] = {
        {ScalingMode::sharp, 1366, 768, 640, 480, {171, 0, 1024, 768}},
        {ScalingMode::sharp, 1440, 900, 640, 480, {120, 0, 1200, 900}},
        {ScalingMode::sharp, 1920, 1080, 640, 480, {240, 0, 1440, 1080}},
        {ScalingMode::sharp, 2560, 1440, 640, 480, {320, 0, 1920, 1440}},
        {ScalingMode::sharp, 3840, 2160, 640, 480, {480, 0, 2880, 2160}},
        {ScalingMode::sharp, 1366, 768, 320, 200, {171, 0, 1024, 768}},
        {ScalingMode::sharp, 1366, 768, 640, 350, {171, 0, 1024, 768}},
        {ScalingMode::sharp, 1000, 1000, 640, 480, {0, 125, 1000, 750}},
        {ScalingMode::square, 1366, 768, 640, 480, {171, 0, 1024, 768}},
        {ScalingMode::square, 1920, 1080, 320, 200, {96, 0, 1728, 1080}},
        {ScalingMode::square, 1366, 768, 640, 400, {69, 0, 1228, 768}},
        {ScalingMode::integer, 1366, 768, 640, 480, {363, 144, 640, 480}},
    };
    for (const Case& c : cases) {
        PictureRect r = place_picture(c.ww, c.wh, c.pw, c.ph, c.mode);
        SCOPED_TRACE(testing::Message() << scaling_mode_name(c.mode) << " " << c.ww << "x" << c.wh << " showing "
                                        << c.pw << "x" << c.ph);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
}

TEST(Layout, ScalingModesByNameAndInTurn)
{
    // Starts as another mode than the one asked for, so that the call has to write it.
    ScalingMode m = ScalingMode::integer;
    ASSERT_TRUE(scaling_mode_named("sharp", &m));
    EXPECT_EQ(m, ScalingMode::sharp);
    // Names are matched with their case, and a name that is not known leaves the output as it was,
    // which the check after the empty name confirms.
    EXPECT_FALSE(scaling_mode_named("Sharp", &m));
    EXPECT_FALSE(scaling_mode_named("", &m));
    EXPECT_EQ(m, ScalingMode::sharp);
    for (ScalingMode mode : {ScalingMode::sharp, ScalingMode::integer, ScalingMode::square}) {
        ScalingMode back = ScalingMode::sharp;
        ASSERT_TRUE(scaling_mode_named(scaling_mode_name(mode), &back));
        EXPECT_EQ(back, mode);
    }
    // The three steps close the circle, so pressing on from any mode comes back to it.
    EXPECT_EQ(next_scaling_mode(ScalingMode::sharp), ScalingMode::integer);
    EXPECT_EQ(next_scaling_mode(ScalingMode::integer), ScalingMode::square);
    EXPECT_EQ(next_scaling_mode(ScalingMode::square), ScalingMode::sharp);
}

TEST(Layout, PictureIsAlways43AndInsideTheWindow)
{
    // The square mode is left out because it shows 320 x 200 as 16:10, which the shape check below
    // would reject. The steps of 37 and 29 start from a window of a single pixel.
    for (ScalingMode mode : {ScalingMode::sharp, ScalingMode::integer})
        for (int ww = 1; ww < 2100; ww += 37)
            for (int wh = 1; wh < 1300; wh += 29)
                for (auto [pw, ph] : {std::pair{320, 200}, {640, 350}, {640, 400}, {640, 480}, {800, 600}}) {
                    PictureRect r = place_picture(ww, wh, pw, ph, mode);
                    ASSERT_GE(r.x, 0);
                    ASSERT_GE(r.y, 0);
                    ASSERT_LE(r.x + r.w, ww) << ww << "x" << wh;
                    ASSERT_LE(r.y + r.h, wh) << ww << "x" << wh;
                    // An exact 4:3 rectangle has w * 3 equal to h * 4. One pixel of rounding in
                    // the height shifts the difference by 4, in the width by 3, so 4 allows for
                    // one rounded side: 38 x 28 gives 114 against 112.
                    ASSERT_LE(std::abs(r.w * 3 - r.h * 4), 4) << ww << "x" << wh << " " << r.w << "x" << r.h;
                }
    // A window or a picture without size gives an empty rectangle. A 0 x 0 picture has no shape to
    // work out, so the square mode must not divide by its height.
    EXPECT_EQ(place_picture(0, 480, 640, 480, ScalingMode::sharp).w, 0);
    EXPECT_EQ(place_picture(640, 480, 0, 0, ScalingMode::square).w, 0);
}

TEST(Layout, NewWindowIsTheLargest4To3SizeThatFits)
{
    // The results are whole multiples of 4 x 3, not just the area's height with a rounded width:
    // for 1229 x 691 the largest is 230 times, 920 x 690. An area below 640 x 480 does not shrink
    // the window further, so 100 x 100 still gives 640 x 480.
    const struct {
        int area_w, area_h, w, h;
    } cases[] = {
        {1728, 972, 1296, 972},                                              // 90 % of 1920 x 1080
        {1229, 691, 920, 690},                                               // 90 % of 1366 x 768
        {1152, 921, 1152, 864},                                              // 90 % of 1280 x 1024
        {1440, 960, 1280, 960}, {800, 500, 664, 498}, {700, 400, 640, 480},  // never smaller than the picture
        {100, 100, 640, 480},
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        initial_window_size(c.area_w, c.area_h, &w, &h);
        EXPECT_EQ(w, c.w) << c.area_w << "x" << c.area_h;
        EXPECT_EQ(h, c.h) << c.area_w << "x" << c.area_h;
    }
}

// Every picture pixel's window centre maps back to that pixel, at the sizes
// the window shows whole multiples and at tall-pixel sizes.
TEST(Layout, PointerRoundTripsThroughTheWindow)
{
    // In all three modes these windows show the picture at its own size or larger. That is needed
    // here: in a shrunken picture several pixels would share one window pixel and could not all
    // come back.
    struct Case {
        int ww, wh, pw, ph;
    } cases[] = {{1280, 960, 640, 480}, {1920, 1080, 640, 480}, {1000, 700, 640, 350}, {1280, 960, 320, 200},
                 {1000, 700, 640, 400}, {1366, 768, 640, 480},  {1366, 768, 320, 200}, {1440, 900, 640, 350}};
    for (ScalingMode mode : {ScalingMode::sharp, ScalingMode::integer, ScalingMode::square})
        for (const Case& c : cases) {
            PictureRect r = place_picture(c.ww, c.wh, c.pw, c.ph, mode);
            for (int py = 0; py < c.ph; ++py)
                for (int px = 0; px < c.pw; ++px) {
                    // The results start at -1, which is no pixel, so an output left unwritten
                    // fails.
                    int wx = 0, wy = 0, bx = -1, by = -1;
                    picture_to_window(r, c.pw, c.ph, px, py, &wx, &wy);
                    window_to_picture(r, c.pw, c.ph, wx, wy, &bx, &by);
                    ASSERT_EQ(bx, px) << c.ww << "x" << c.wh << " at " << px << "," << py;
                    ASSERT_EQ(by, py) << c.ww << "x" << c.wh << " at " << px << "," << py;
                }
        }
}

TEST(Layout, PointerOverTheBordersClampsToTheEdge)
{
    PictureRect r = place_picture(1920, 1080, 640, 480, ScalingMode::integer);  // at 320,60, 1280 x 960
    int px = 0, py = 0;
    window_to_picture(r, 640, 480, 5, 5, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    window_to_picture(r, 640, 480, 1900, 1070, &px, &py);
    EXPECT_EQ(px, 639);
    EXPECT_EQ(py, 479);
    // Column 1599 is the last one inside the picture: 1279 / 2 = 639 without any clamping, so the
    // edge itself is not lost.
    window_to_picture(r, 640, 480, 320 + 1279, 60, &px, &py);
    EXPECT_EQ(px, 639);
    EXPECT_EQ(py, 0);
    // Each axis is clamped by itself, and positions outside the window, even negative ones, are
    // accepted.
    window_to_picture(r, 640, 480, -50, 2000, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 479);
}

// The menu's picture starts at line 191 of video memory: the pixel under the
// desktop pointer is driver line 191 + its row.
TEST(Layout, DriverCoordinatesStartAtTheDisplayStartInVesaModes)
{
    PointerOrigin vesa = pointer_origin(0x101, 0, 191);
    EXPECT_EQ(vesa.x, 0);
    EXPECT_EQ(vesa.y, 191);
    // Bit 15 is a flag on top of mode 0x101, so the origin has to come out as it does without the
    // flag. The start column is passed through like the line.
    PointerOrigin kept = pointer_origin(0x8101, 8, 191);  // set with "keep memory"
    EXPECT_EQ(kept.x, 8);
    EXPECT_EQ(kept.y, 191);
    // In these modes the start line is ignored even though 191 is handed in.
    for (uint16_t mode : {0x03, 0x10, 0x13}) {
        PointerOrigin o = pointer_origin(mode, 0, 191);
        EXPECT_EQ(o.x, 0) << mode;
        EXPECT_EQ(o.y, 0) << mode;
    }
}

}  // namespace
