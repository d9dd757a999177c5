// The one window of a run and what it shows: the PC's visible picture in
// 4:3, scaled sharply (nearest neighbour to the next whole multiple above
// the target size, then smoothly down to it, so rows of tall pixels stay
// even), letterboxed in black. A frame is presented only when the picture
// or its palette differ from the one shown, or the window needs repainting.
#pragma once

#include <SDL.h>

#include <string>

#include "pc/headless/visible_picture.h"
#include "pc/sdl/layout.h"

struct HostWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* picture = nullptr;  // the PC's picture, one texel a pixel
    SDL_Texture* scaled = nullptr;   // that picture at whole multiples, for the smooth last step
    int scaled_w = 0, scaled_h = 0;
    VisiblePicture shown;            // what the window shows now
    bool has_picture = false;
    bool fullscreen = false;
    bool grabbed = false;
    std::string title;
};

// Opens the window (at the largest whole multiple of 640 x 480 that fits the
// desktop) with the desktop pointer hidden over it; false with `error` set.
bool open_window(HostWindow& w, const char* title, std::string& error);
void close_window(HostWindow& w);

// Shows `picture` when it differs from what is shown, or always when
// `repaint`; true when a frame was presented.
bool show_picture(HostWindow& w, const VisiblePicture& picture, bool repaint);

void toggle_fullscreen(HostWindow& w);
// Keeps the desktop pointer inside the window, or lets it go.
void set_pointer_grab(HostWindow& w, bool on);
void set_title_note(HostWindow& w, const std::string& note);  // "" for the plain title

// Where the picture lies, in the window's own coordinates (those of its
// mouse events), for the picture shown now.
PictureRect picture_rect_in_window(const HostWindow& w);
