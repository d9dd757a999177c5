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

#include "hosts/sdl/overlay.h"
#include "hosts/sdl/scaler.h"
#include "hosts/sdl/window_state.h"
#include "hosts/shared/layout.h"
#include "hosts/shared/visible_picture.h"

// Where the host's words lie over the picture.
enum class OverlayPlace { bottom, centre };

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
    // The host's words over the picture (set_overlay), drawn for the
    // window's size at the next frame; none when `overlay_text` is empty.
    std::vector<std::string> overlay_text;
    OverlayPlace overlay_place = OverlayPlace::bottom;
    OverlayImage overlay;
    SDL_Rect overlay_at{0, 0, 0, 0};  // in the window's pixels
    bool overlay_stale = false;
    SDL_Texture* overlay_texture = nullptr;
};

// Opens the window with the desktop pointer hidden over it: at the size and
// place `kept` (clamped to the desktop's work area), else the largest 4:3
// size within 9/10 of the work area, centred; fullscreen when `kept` was.
// False with `error` set.
bool open_window(HostWindow& w, const char* title, ScalingMode mode, const WindowState& kept, std::string& error);
// The window as the next run should find it.
WindowState window_state_of(const HostWindow& w);
void close_window(HostWindow& w);

// Shows `picture` when it differs from what is shown, or always (the whole
// window) when `repaint`; true when a frame was sent. `picture` is left
// holding what was shown before (the two are swapped, not copied).
bool show_picture(HostWindow& w, VisiblePicture& picture, bool repaint);

// The host's words (paragraphs, wrapped to the window's width) over the
// picture from the next frame on, or none for an empty list; the caller
// then repaints.
void set_overlay(HostWindow& w, const std::vector<std::string>& paragraphs, OverlayPlace place);

// Fullscreen at the desktop's resolution, or back; without a window manager
// the window covers the display itself (hosts/sdl/window_manager.h).
void toggle_fullscreen(HostWindow& w);
// Keeps the desktop pointer inside the window, or lets it go.
void set_pointer_grab(HostWindow& w, bool on);
void set_window_title(HostWindow& w, const std::string& title);

// Where the picture lies, in the window's own coordinates (those of its
// mouse events), for the picture shown now.
PictureRect picture_rect_in_window(const HostWindow& w);
