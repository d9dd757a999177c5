// Where the PC's picture lies in the window, and how the desktop pointer and
// the mouse driver's position correspond. Every mode fills a 4:3 picture, as
// on the monitor: 640 x 480 with square pixels, 320 x 200, 640 x 400 and
// 640 x 350 with tall ones. How large, the scaling mode decides:
//   sharp    the largest 4:3 picture that fits (the screen's full height in
//            fullscreen); each pixel covers its share of screen pixels, so
//            an edge blurs over at most one screen pixel (hosts/sdl/scaler.h)
//   integer  the largest whole multiple of the picture's width that fits,
//            4:3 high; a window smaller than one multiple gets the largest
//            4:3 picture that fits
//   square   like sharp, but with square pixels (no 4:3 correction:
//            320 x 200 shows 16:10)
// The picture is centred with black borders.
#pragma once

#include <cstdint>
#include <string>

enum class ScalingMode { sharp, integer, square };

// "sharp", "integer", "square"; false for any other name.
bool scaling_mode_named(const std::string& name, ScalingMode* mode);
const char* scaling_mode_name(ScalingMode mode);
// The window key's order: sharp, integer, square, sharp, ...
ScalingMode next_scaling_mode(ScalingMode mode);

struct PictureRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// In window pixels; an empty rect when the window or the picture is empty.
PictureRect place_picture(int window_w, int window_h, int picture_w, int picture_h, ScalingMode mode);

// The window size for a new window: the largest whole multiple of 640 x 480
// that fits into the desktop area given, at least one.
void initial_window_size(int desktop_w, int desktop_h, int* w, int* h);

// The picture's pixel under window point (wx, wy), clamped into the picture.
void window_to_picture(const PictureRect& r, int picture_w, int picture_h, int wx, int wy, int* px, int* py);
// The window point at the centre of picture pixel (px, py), which
// window_to_picture maps back to the same pixel.
void picture_to_window(const PictureRect& r, int picture_w, int picture_h, int px, int py, int* wx, int* wy);

// The programs' mouse coordinates are video-memory coordinates: in the VESA
// modes the visible picture starts at the display start, so the driver's
// position of picture pixel (px, py) is (start_x + px, start_y + py); in the
// other modes it is (px, py).
struct PointerOrigin {
    int x = 0, y = 0;
};
PointerOrigin pointer_origin(uint16_t video_mode, uint16_t display_start_x, uint16_t display_start_y);
