/*
 * Compares two pictures tile by tile and joins neighbouring changed tiles of a band into runs,
 * which grow downwards when the next band has a run over the same columns. Alongside, it keeps one
 * box around all runs, which becomes the answer when the caller's array is too small.
 */
#include "hosts/sdl/damage.h"

#include <algorithm>
#include <cstring>

namespace {

bool tile_differs(const uint8_t* before, const uint8_t* after, const bool* recoloured, int width, int x0, int x1,
                  int y0, int y1)
{
    auto n = static_cast<std::size_t>(x1 - x0);
    for (int y = y0; y < y1; ++y) {
        std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x0);
        if (std::memcmp(before + at, after + at, n) != 0) return true;
        // The indices are equal here, so looking up those of `after` is enough.
        if (recoloured != nullptr)
            for (std::size_t i = 0; i < n; ++i)
                if (recoloured[after[at + i]]) return true;
    }
    return false;
}

}  // namespace

int changed_rects(const uint8_t* before, const uint8_t* after, int width, int height, const bool* recoloured,
                  PixelRect* out, int max_rects)
{
    int count = 0;
    bool overflow = false;
    // Starts inside out, with the left edge at `width` and the right at 0, so that the first run
    // sets all four sides.
    PixelRect all{width, height, 0, 0};
    for (int y0 = 0; y0 < height; y0 += DAMAGE_TILE_H) {
        int y1 = std::min(height, y0 + DAMAGE_TILE_H);
        int run_start = -1;
        for (int x0 = 0; x0 <= width; x0 += DAMAGE_TILE_W) {
            bool changed =
                x0 < width
                && tile_differs(before, after, recoloured, width, x0, std::min(width, x0 + DAMAGE_TILE_W), y0, y1);
            if (changed && run_start < 0) run_start = x0;
            if (changed || run_start < 0) continue;
            PixelRect r{run_start, y0, std::min(width, x0), y1};
            run_start = -1;
            all = PixelRect{std::min(all.x0, r.x0), std::min(all.y0, r.y0), std::max(all.x1, r.x1),
                            std::max(all.y1, r.y1)};
            // The same columns as a rectangle of the band above: one taller rectangle.
            bool merged = false;
            for (int i = 0; i < count && i < max_rects && !merged; ++i)
                if (out[i].x0 == r.x0 && out[i].x1 == r.x1 && out[i].y1 == r.y0) {
                    // Equal runs in rows 0-4 and 4-8 become one rectangle of rows 0-8, and `count`
                    // stays as it is.
                    out[i].y1 = r.y1;
                    merged = true;
                }
            if (merged) continue;
            if (count < max_rects)
                out[count] = r;
            else
                overflow = true;
            ++count;
        }
    }
    if (!overflow) return count;
    // The runs stored so far are given up, since they lack those that found no room.
    out[0] = all;
    return 1;
}
