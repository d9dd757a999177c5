/*
 * Arithmetic for placing the picture in the window and for carrying points between the two, plus
 * the names and order of the scaling modes. place_picture makes the rectangle that
 * window_to_picture and picture_to_window take, so all three must be given the same picture size.
 * It is all integer work without shared state; products of two sizes are mostly widened to long
 * long before dividing.
 */
#include "hosts/shared/layout.h"

#include <algorithm>
#include "pc/state.h"

namespace {

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

bool is_vesa_mode(uint16_t mode)
{
    return vbe_mode_number(mode) >= 0x100;
}

}  // namespace

bool scaling_mode_named(const std::string& name, ScalingMode* mode)
{
    // Comparing with scaling_mode_name keeps one list of names for both directions. An unknown
    // name leaves *mode untouched.
    for (ScalingMode m : {ScalingMode::sharp, ScalingMode::integer, ScalingMode::square})
        if (name == scaling_mode_name(m)) {
            *mode = m;
            return true;
        }
    return false;
}

const char* scaling_mode_name(ScalingMode mode)
{
    switch (mode) {
        case ScalingMode::sharp:
            return "sharp";
        case ScalingMode::integer:
            return "integer";
        case ScalingMode::square:
            return "square";
    }
    return "sharp";
}

ScalingMode next_scaling_mode(ScalingMode mode)
{
    switch (mode) {
        case ScalingMode::sharp:
            return ScalingMode::integer;
        case ScalingMode::integer:
            return ScalingMode::square;
        case ScalingMode::square:
            return ScalingMode::sharp;
    }
    return ScalingMode::sharp;
}

namespace {

// The largest picture of aspect aw:ah that fits the window.
void fit_aspect(int window_w, int window_h, int aw, int ah, PictureRect& r)
{
    // Compares the two aspects by cross-multiplying, so nothing is rounded. 1920 x 1080 at 4:3:
    // 5760 is more than 4320, so the height limits and the picture becomes 1440 x 1080.
    if (static_cast<long long>(window_w) * ah <= static_cast<long long>(window_h) * aw) {
        r.w = window_w;
        r.h = static_cast<int>(static_cast<long long>(window_w) * ah / aw);
    } else {
        r.h = window_h;
        r.w = static_cast<int>(static_cast<long long>(window_h) * aw / ah);
    }
}

}  // namespace

PictureRect place_picture(int window_w, int window_h, int picture_w, int picture_h, ScalingMode mode)
{
    PictureRect r;
    if (window_w <= 0 || window_h <= 0 || picture_w <= 0 || picture_h <= 0) return r;
    // A 4:3 picture picture_w wide is picture_w * 3 / 4 high, whatever its
    // number of lines.
    int k = 1;
    while ((k + 1) * picture_w <= window_w && (k + 1) * picture_w * 3 / 4 <= window_h) ++k;
    // k is now the largest multiple that fits, or 1 even if that does not fit, which is why the
    // integer branch tests it again. A 640 wide picture in 1920 x 1080 gets k = 2, thus 1280 x
    // 960.
    if (mode == ScalingMode::square) {
        fit_aspect(window_w, window_h, picture_w, picture_h, r);
    } else if (mode == ScalingMode::integer && k * picture_w <= window_w && k * picture_w * 3 / 4 <= window_h) {
        r.w = k * picture_w;
        r.h = k * picture_w * 3 / 4;
    } else {
        fit_aspect(window_w, window_h, 4, 3, r);
    }
    // The division can round a side down to 0: a window 1 wide and 100 high gives 1 * 3 / 4 = 0
    // lines.
    if (r.w < 1) r.w = 1;
    if (r.h < 1) r.h = 1;
    r.x = (window_w - r.w) / 2;
    r.y = (window_h - r.h) / 2;
    return r;
}

void initial_window_size(int desktop_w, int desktop_h, int* w, int* h)
{
    // 4k x 3k: the sharp scaling fills it exactly.
    int k = std::min(desktop_w / 4, desktop_h / 3);
    // The floor is 640 x 480, even on a smaller desktop. 1920 x 1080 gives k = 360, thus 1440 x
    // 1080.
    if (k < 160) k = 160;
    *w = 4 * k;
    *h = 3 * k;
}

void window_to_picture(const PictureRect& r, int picture_w, int picture_h, int wx, int wy, int* px, int* py)
{
    // place_picture returns such a rectangle for an empty window; its sides are divisors below.
    if (r.w <= 0 || r.h <= 0) {
        *px = 0;
        *py = 0;
        return;
    }
    // The picture pixel under the centre of the window pixel; points left of
    // or above the picture clamp to 0.
    long long dx = static_cast<long long>(2 * (wx - r.x) + 1) * picture_w;
    long long dy = static_cast<long long>(2 * (wy - r.y) + 1) * picture_h;
    // Doubling makes the half pixel of the centre a whole number: in a 1440 wide rectangle showing
    // 640 pixels, offset 3 gives 7 * 640 / 2880 = 1. The results stay long long until they are
    // capped, so a far point cannot wrap in the cast.
    long long fx = dx >= 0 ? dx / (2LL * r.w) : -1;
    long long fy = dy >= 0 ? dy / (2LL * r.h) : -1;
    *px = clamp(static_cast<int>(fx < picture_w ? fx : picture_w), 0, picture_w - 1);
    *py = clamp(static_cast<int>(fy < picture_h ? fy : picture_h), 0, picture_h - 1);
}

void picture_to_window(const PictureRect& r, int picture_w, int picture_h, int px, int py, int* wx, int* wy)
{
    // The sizes must be at least 1, being divisors below. With the same 1440 and 640, pixel 1
    // gives 3 * 1440 / 1280 = 3, the offset that leads back to pixel 1.
    px = clamp(px, 0, picture_w - 1);
    py = clamp(py, 0, picture_h - 1);
    *wx = r.x + static_cast<int>((static_cast<long long>(2 * px + 1) * r.w) / (2LL * picture_w));
    *wy = r.y + static_cast<int>((static_cast<long long>(2 * py + 1) * r.h) / (2LL * picture_h));
}

PointerOrigin pointer_origin(uint16_t video_mode, uint16_t display_start_x, uint16_t display_start_y)
{
    // Outside the VESA modes the display start is ignored, even when it is not 0.
    if (!is_vesa_mode(video_mode)) return PointerOrigin{};
    return PointerOrigin{display_start_x, display_start_y};
}
