// The CPU scaler and the change finder: hard edges at any size, exact
// repetition at whole multiples, and a part redrawn equal to the whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "hosts/sdl/damage.h"
#include "hosts/sdl/scaler.h"

namespace {

// Scales a whole picture into a new buffer of ow x oh pixels. The buffer is filled beforehand with
// a colour that is neither black nor white, so in the edge test a pixel the scaler skipped counts
// as a mixed one.
std::vector<uint32_t> scale_whole(int pw, int ph, const std::vector<uint8_t>& picture, const uint32_t* colours, int ow,
                                  int oh)
{
    Scaler s;
    set_up_scaler(s, pw, ph, ow, oh);
    std::vector<uint32_t> out(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0xDEADBEEF);
    scale_region(s, picture.data(), colours, PixelRect{0, 0, ow, oh}, out.data(), ow);
    return out;
}

// 8 x 8 blocks of colour 0 (black) and 1 (white).
std::vector<uint8_t> checkerboard(int w, int h)
{
    std::vector<uint8_t> p(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // The block numbers decide the colour: x = 8, y = 0 gives 1 ^ 0 = 1, white, while x = 8, y = 8
    // gives 1 ^ 1 = 0, black.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<std::size_t>(y * w + x)] = static_cast<uint8_t>(((x / 8) ^ (y / 8)) & 1);
    return p;
}

TEST(Scaler, WholeMultiplesRepeatEachPixel)
{
    for (auto [in, k] : {std::pair{640, 2}, {320, 4}, {480, 3}, {200, 1}}) {
        // There is one tap for each output pixel. A weight of 256 means that the pixel takes its
        // colour from source pixel `first` alone: at k = 2, output 5 comes from source 2. The
        // factor 1 must come out as a plain copy.
        std::vector<ScaleTap> taps = scale_taps(in, in * k);
        ASSERT_EQ(taps.size(), static_cast<std::size_t>(in * k));
        for (int i = 0; i < in * k; ++i) {
            EXPECT_EQ(taps[static_cast<std::size_t>(i)].first, i / k) << in << " x" << k << " at " << i;
            EXPECT_EQ(taps[static_cast<std::size_t>(i)].weight, 256) << in << " x" << k << " at " << i;
        }
    }
}

// Between two picture pixels at most one window pixel is mixed, the rest are
// the picture's colours exactly: the sizes of fullscreen on common screens.
TEST(Scaler, EdgesBlurOverAtMostOneWindowPixel)
{
    // The checkerboard uses just these two entries; the others stay zero.
    const uint32_t colours[256] = {0xFF000000u, 0xFFFFFFFFu};
    struct Case {
        int pw, ph, ow, oh;
    } cases[] = {{640, 480, 1024, 768}, {640, 480, 1200, 900},  {640, 480, 1440, 1080},
                 {320, 200, 1024, 768}, {640, 350, 1440, 1080}, {640, 400, 2880, 2160}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pw << "x" << c.ph << " to " << c.ow << "x" << c.oh);
        std::vector<uint32_t> out = scale_whole(c.pw, c.ph, checkerboard(c.pw, c.ph), colours, c.ow, c.oh);
        // Along a window row that is not itself a mix of two picture rows:
        // runs of pure colour with at most one other pixel between two.
        std::vector<ScaleTap> rows = scale_taps(c.ph, c.oh), columns = scale_taps(c.pw, c.ow);
        // Moves on from a starting row or column to the next one that is not mixed. It does not
        // look for the end of the taps, so a start must have an unmixed line after it, as the
        // starts near the edge and the middle do here.
        auto pure = [](const std::vector<ScaleTap>& taps, int from) {
            while (taps[static_cast<std::size_t>(from)].weight != 256) ++from;
            return from;
        };
        for (int y : {pure(rows, c.oh / 17), pure(rows, c.oh / 2 + 3)}) {
            // Counts the mixed pixels since the last pure one. One is allowed; the second in a row
            // makes it 2 and fails.
            int between = 0;
            for (int x = 0; x < c.ow; ++x) {
                uint32_t v = out[static_cast<std::size_t>(y * c.ow + x)];
                if (v == colours[0] || v == colours[1]) {
                    between = 0;
                    continue;
                }
                ASSERT_LT(++between, 2) << "row " << y << " column " << x;
            }
        }
        // The same along columns, because the two directions have taps of their own.
        for (int x : {pure(columns, c.ow / 13), pure(columns, c.ow / 2 + 5)}) {
            int between = 0;
            for (int y = 0; y < c.oh; ++y) {
                uint32_t v = out[static_cast<std::size_t>(y * c.ow + x)];
                if (v == colours[0] || v == colours[1]) {
                    between = 0;
                    continue;
                }
                ASSERT_LT(++between, 2) << "column " << x << " row " << y;
            }
        }
        // Every block keeps its share of the window: mixing keeps the sum.
        long long ink = 0;
        // The lowest byte is enough, as a mix of black and white is a grey with equal channels.
        for (uint32_t v : out) ink += v & 0xFF;
        // Half the window should be white: the widths 640 and 320 are 80 and 40 blocks, an even
        // number, so each picture row is half white, even where the height ends inside a block.
        // The one percent below leaves room for rounding in the mixed pixels.
        long long expected = 255LL * c.ow * c.oh / 2;
        EXPECT_NEAR(static_cast<double>(ink), static_cast<double>(expected), expected * 0.01);
    }
}

TEST(Scaler, APartRedrawnEqualsTheSamePartOfTheWhole)
{
    // The fixed seed gives the same picture and palette on each run, so a failure can be repeated.
    std::mt19937 random(7);
    uint32_t colours[256];
    for (uint32_t& c : colours) c = random();
    const int pw = 320, ph = 200, ow = 1024, oh = 768;
    std::vector<uint8_t> picture(pw * ph);
    for (uint8_t& p : picture) p = static_cast<uint8_t>(random());
    std::vector<uint32_t> whole = scale_whole(pw, ph, picture, colours, ow, oh);

    Scaler s;
    set_up_scaler(s, pw, ph, ow, oh);
    // Zero marks the pixels that were not drawn, so the loop below also proves that nothing
    // outside the region was touched.
    std::vector<uint32_t> out(static_cast<std::size_t>(ow * oh), 0);
    // The picture part is half open, columns 100 to 130 and rows 50 to 76. It becomes at least
    // window columns 320 to 418, as 131 * 1024 / 320 is 419. It may be wider, since a mixed window
    // pixel at the border also depends on the part and has to be redrawn with it.
    PixelRect region = output_region(s, PixelRect{100, 50, 131, 77});
    EXPECT_LE(region.x0, 100 * ow / pw);
    EXPECT_GE(region.x1, 131 * ow / pw);
    scale_region(s, picture.data(), colours, region, out.data(), ow);
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x) {
            bool inside = x >= region.x0 && x < region.x1 && y >= region.y0 && y < region.y1;
            uint32_t v = out[static_cast<std::size_t>(y * ow + x)];
            // The region's pixels are compared at their places in the whole window: scale_region
            // gets the start of the window's buffer, not the region's corner.
            ASSERT_EQ(v, inside ? whole[static_cast<std::size_t>(y * ow + x)] : 0u) << x << "," << y;
        }
}

TEST(Damage, RectanglesCoverEveryChangedPixelAndFewOthers)
{
    const int w = 640, h = 480;
    std::vector<uint8_t> before(w * h, 3), after = before;
    PixelRect rects[DAMAGE_MAX_RECTS];
    // Equal pictures and no recoloured entries give no rectangles, so nothing has to be redrawn.
    EXPECT_EQ(changed_rects(before.data(), after.data(), w, h, nullptr, rects, DAMAGE_MAX_RECTS), 0);

    // A star here and there and a moved square.
    std::vector<std::pair<int, int>> changed = {{5, 5}, {639, 479}, {300, 200}, {301, 200}, {77, 400}};
    for (int y = 100; y < 130; ++y)
        for (int x = 500; x < 540; ++x) changed.emplace_back(x, y);
    for (auto [x, y] : changed) after[static_cast<std::size_t>(y * w + x)] = 9;
    int n = changed_rects(before.data(), after.data(), w, h, nullptr, rects, DAMAGE_MAX_RECTS);
    ASSERT_GT(n, 1);
    long long area = 0;
    for (int i = 0; i < n; ++i) area += static_cast<long long>(rects[i].x1 - rects[i].x0) * (rects[i].y1 - rects[i].y0);
    // The limit is 307200 / 20 = 15360 pixels for 1205 changed ones. One box around them all would
    // reach from 5,5 to 639,479 and cover about 300000, so the changes have to be listed apart.
    EXPECT_LT(area, w * h / 20);
    for (auto [x, y] : changed) {
        bool covered = false;
        for (int i = 0; i < n; ++i)
            covered |= x >= rects[i].x0 && x < rects[i].x1 && y >= rects[i].y0 && y < rects[i].y1;
        EXPECT_TRUE(covered) << x << "," << y;
    }

    // Too many to list: one rectangle around them all.
    for (int y = 0; y < h; y += DAMAGE_TILE_H)
        for (int x = (y / DAMAGE_TILE_H % 2) * DAMAGE_TILE_W; x < w; x += 2 * DAMAGE_TILE_W)
            after[static_cast<std::size_t>(y * w + x)] = 1;
    // The loop above marks one pixel in every second tile and shifts by a tile from row to row, so
    // its tiles meet only at corners and do not join into larger blocks. When the list has no room
    // for the pieces, the result is a single box that still covers each change.
    ASSERT_EQ(changed_rects(before.data(), after.data(), w, h, nullptr, rects, DAMAGE_MAX_RECTS), 1);
    EXPECT_EQ(rects[0].x0, 0);
    EXPECT_EQ(rects[0].y0, 0);
    EXPECT_EQ(rects[0].x1, w);
    EXPECT_EQ(rects[0].y1, h);

    // A palette entry that changed: every tile that shows it.
    std::vector<uint8_t> same(w * h, 3);
    same[static_cast<std::size_t>(240 * w + 320)] = 7;
    bool recoloured[256] = {};
    recoloured[7] = true;
    // Both pictures are the same buffer, so only the recoloured entry can cause a rectangle. The
    // pixel at 320,240 is the one place that shows colour 7.
    ASSERT_EQ(changed_rects(same.data(), same.data(), w, h, recoloured, rects, DAMAGE_MAX_RECTS), 1);
    EXPECT_TRUE(rects[0].x0 <= 320 && rects[0].x1 > 320 && rects[0].y0 <= 240 && rects[0].y1 > 240);
    recoloured[7] = false;
    // Colour 3 fills all of the picture but that pixel, so the whole area has to be redrawn,
    // joined into one rectangle.
    recoloured[3] = true;
    ASSERT_EQ(changed_rects(same.data(), same.data(), w, h, recoloured, rects, DAMAGE_MAX_RECTS), 1);
    EXPECT_EQ(rects[0].x1 - rects[0].x0, w) << "the whole picture, as one";
    EXPECT_EQ(rects[0].y1 - rects[0].y0, h);
}

}  // namespace
