#include "hosts/sdl/scaler.h"

#include <algorithm>
#include <cstring>

std::vector<ScaleTap> scale_taps(int in, int out)
{
    std::vector<ScaleTap> taps(static_cast<std::size_t>(out > 0 ? out : 0));
    if (in <= 0 || out <= 0) return taps;
    // In units of 1/out of a picture pixel, window pixel i covers
    // [i * in, (i + 1) * in).
    for (int i = 0; i < out; ++i) {
        long long start = static_cast<long long>(i) * in;
        long long end = start + in;
        long long first = start / out;
        long long border = (first + 1) * out;
        ScaleTap t;
        t.first = static_cast<uint16_t>(first);
        if (end > border && first + 1 < in) {
            // The share of the first pixel, rounded; a window smaller than
            // the picture gives the rest to the next pixel alone.
            long long w = ((border - start) * 512 + in) / (2LL * in);
            if (w <= 0) {
                t.first = static_cast<uint16_t>(first + 1);
                w = 256;
            }
            t.weight = static_cast<uint16_t>(std::min(w, 256LL));
        }
        taps[static_cast<std::size_t>(i)] = t;
    }
    return taps;
}

void set_up_scaler(Scaler& s, int picture_w, int picture_h, int out_w, int out_h)
{
    s.picture_w = picture_w;
    s.picture_h = picture_h;
    s.out_w = out_w;
    s.out_h = out_h;
    s.columns = scale_taps(picture_w, out_w);
    s.rows = scale_taps(picture_h, out_h);
    for (int i = 0; i < 2; ++i) {
        s.line[i].assign(static_cast<std::size_t>(out_w > 0 ? out_w : 0), 0);
        s.line_row[i] = -1;
    }
}

namespace {

// The window range [lo, hi) of one axis that shows picture pixels [a, b).
void output_span(int a, int b, int in, int out, int* lo, int* hi)
{
    if (in <= 0 || out <= 0) {
        *lo = *hi = 0;
        return;
    }
    long long l = static_cast<long long>(a) * out / in - 1;
    long long h = (static_cast<long long>(b) * out + in - 1) / in + 1;
    *lo = static_cast<int>(std::max(0LL, l));
    *hi = static_cast<int>(std::min(static_cast<long long>(out), h));
}

void scale_across(const Scaler& s, const uint8_t* row, const uint32_t colours[256], int x0, int x1, uint32_t* line)
{
    for (int x = x0; x < x1; ++x) {
        const ScaleTap& t = s.columns[static_cast<std::size_t>(x)];
        uint32_t c = colours[row[t.first]];
        line[x] = t.weight == 256 ? c : mix_pixels(c, colours[row[t.first + 1]], t.weight);
    }
}

// The slot holding picture row `row` scaled across [x0, x1), filled if it
// is not there; `keep` is a row the caller still needs from the other slot.
const uint32_t* scaled_row(Scaler& s, const uint8_t* picture, const uint32_t colours[256], int row, int keep, int x0,
                           int x1)
{
    for (int i = 0; i < 2; ++i)
        if (s.line_row[i] == row) return s.line[i].data();
    int slot = s.line_row[0] == keep ? 1 : 0;
    scale_across(s, picture + static_cast<std::size_t>(row) * static_cast<std::size_t>(s.picture_w), colours, x0, x1,
                 s.line[slot].data());
    s.line_row[slot] = row;
    return s.line[slot].data();
}

}  // namespace

PixelRect output_region(const Scaler& s, const PixelRect& changed)
{
    PixelRect r;
    output_span(changed.x0, changed.x1, s.picture_w, s.out_w, &r.x0, &r.x1);
    output_span(changed.y0, changed.y1, s.picture_h, s.out_h, &r.y0, &r.y1);
    return r;
}

void scale_region(Scaler& s, const uint8_t* picture, const uint32_t colours[256], const PixelRect& region,
                  uint32_t* out, int pitch)
{
    int x0 = std::max(0, region.x0), x1 = std::min(s.out_w, region.x1);
    int y0 = std::max(0, region.y0), y1 = std::min(s.out_h, region.y1);
    if (x1 <= x0 || y1 <= y0) return;
    // The cached rows are only good for the columns scaled this time.
    s.line_row[0] = s.line_row[1] = -1;
    auto bytes = static_cast<std::size_t>(x1 - x0) * sizeof(uint32_t);
    for (int y = y0; y < y1; ++y) {
        const ScaleTap& t = s.rows[static_cast<std::size_t>(y)];
        uint32_t* dst = out + static_cast<std::ptrdiff_t>(y) * pitch;
        bool mixed = t.weight != 256;
        const uint32_t* a = scaled_row(s, picture, colours, t.first, mixed ? t.first + 1 : -1, x0, x1);
        if (!mixed) {
            std::memcpy(dst + x0, a + x0, bytes);
            continue;
        }
        const uint32_t* b = scaled_row(s, picture, colours, t.first + 1, t.first, x0, x1);
        for (int x = x0; x < x1; ++x) dst[x] = mix_pixels(a[x], b[x], t.weight);
    }
}
