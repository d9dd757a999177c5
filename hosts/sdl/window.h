// The one window of a run and what it shows: the PC's visible picture in
// 4:3 (or with square pixels), scaled on the CPU (hosts/sdl/scaler.h) as the
// scaling mode says (hosts/shared/layout.h), letterboxed in black. Only what
// changed since the last frame is scaled and sent to the window, and a
// frame is sent only when the picture or its palette differ from the one
// shown, or the window needs repainting.
//
// Two ways to the screen, chosen when the window opens (port setting
// `renderer`, hosts/sdl/README.md): the window's own surface (`surface`, the
// default: plain memory that the desktop copies, only the changed
// rectangles; no GPU and no driver threads), or an SDL renderer with one
// streaming texture of the scaled picture (`gpu`, also taken by `auto` on
// HiDPI displays, where the window's pixels are more than its size).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/sdl/scaler.h"
#include "hosts/shared/layout.h"
#include "hosts/shared/visible_picture.h"

struct HostWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // only on the renderer's way
    SDL_Texture* texture = nullptr;    // the scaled picture, out_w x out_h
    std::vector<uint32_t> canvas;      // the same on the CPU side
    ScalingMode mode = ScalingMode::sharp;
    Scaler scaler;
    PictureRect rect;            // the picture's place, in the window's pixels
    int out_w = 0, out_h = 0;    // the window's size in pixels at the last frame
    uint32_t colours[256] = {};  // the shown palette in the output's format
    VisiblePicture shown;        // what the window shows now
    bool has_picture = false;
    bool fullscreen = false;
    bool covering = false;  // fullscreen as a borderless window of the display's size
    SDL_Rect windowed;      // where the window was before covering the display
    bool grabbed = false;
    uint64_t frames = 0;  // frames sent to the window
};

// Opens the window (at the largest whole multiple of 640 x 480 that fits the
// desktop) with the desktop pointer hidden over it; false with `error` set.
bool open_window(HostWindow& w, const char* title, ScalingMode mode, std::string& error);
void close_window(HostWindow& w);

// Shows `picture` when it differs from what is shown, or always (the whole
// window) when `repaint`; true when a frame was sent. `picture` is left
// holding what was shown before (the two are swapped, not copied).
bool show_picture(HostWindow& w, VisiblePicture& picture, bool repaint);

// Fullscreen at the desktop's resolution, or back; without a window manager
// the window covers the display itself (hosts/sdl/window_manager.h).
void toggle_fullscreen(HostWindow& w);
// Keeps the desktop pointer inside the window, or lets it go.
void set_pointer_grab(HostWindow& w, bool on);
void set_window_title(HostWindow& w, const std::string& title);

// Where the picture lies, in the window's own coordinates (those of its
// mouse events), for the picture shown now.
PictureRect picture_rect_in_window(const HostWindow& w);
