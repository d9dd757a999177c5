// The PC's picture scaled into the window's pixels on the CPU. Each window
// pixel takes the colour of the picture pixel it lies on; one that straddles
// the border of two picture pixels mixes the two by how much of it each
// covers. At whole multiples that is plain pixel repetition (hard edges);
// at any other size every edge stays hard but for one mixed window pixel, so
// the picture can fill any screen's height without blurring and without
// uneven rows. The two axes are done one after the other: a picture row is
// scaled across once, and the window rows are copies or mixes of two such.
#pragma once

#include <cstdint>
#include <vector>

// A half-open rectangle of pixels: x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// Window pixel i of one axis shows picture pixel `first` with `weight`/256
// and first + 1 with the rest.
struct ScaleTap {
    uint16_t first = 0;
    uint16_t weight = 256;
};

struct Scaler {
    int picture_w = 0, picture_h = 0;
    int out_w = 0, out_h = 0;
    std::vector<ScaleTap> columns, rows;
    // Two picture rows scaled across, and which picture rows they are.
    std::vector<uint32_t> line[2];
    int line_row[2] = {-1, -1};
};

// The taps for one axis: `in` picture pixels onto `out` window pixels.
std::vector<ScaleTap> scale_taps(int in, int out);

void set_up_scaler(Scaler& s, int picture_w, int picture_h, int out_w, int out_h);

// The window pixels (0,0 at the picture's top left) that show any picture
// pixel of `changed`.
PixelRect output_region(const Scaler& s, const PixelRect& changed);

// Writes `region` of the scaled picture. `out` is window pixel (0,0) of the
// picture, `pitch` the distance of two rows in pixels; `colours` are the
// palette in the output's own 32-bit format (four 8-bit channels, any order).
void scale_region(Scaler& s, const uint8_t* picture, const uint32_t colours[256], const PixelRect& region,
                  uint32_t* out, int pitch);

// Two 32-bit pixels mixed channel by channel, `weight`/256 of a.
inline uint32_t mix_pixels(uint32_t a, uint32_t b, uint32_t weight)
{
    uint32_t rest = 256 - weight;
    uint32_t lo = (((a & 0x00FF00FFu) * weight + (b & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    uint32_t hi = ((((a >> 8) & 0x00FF00FFu) * weight + ((b >> 8) & 0x00FF00FFu) * rest) >> 8) & 0x00FF00FFu;
    return lo | hi << 8;
}
