/*
 * Keeps one SDL window showing a scaled picture while scaling and sending only what changed.
 * open_window settles the way to the screen, and from then on a set or null renderer pointer tells
 * the other functions which way it is. show_picture compares the new picture with the one kept
 * from the last call, renews place and scaler when a size or the place differs, and hands the
 * changed rectangles to one of two draw functions. A draw that fails clears has_picture, so the
 * next call starts again with the whole window.
 */
#include "hosts/sdl/window.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "hosts/sdl/damage.h"
#include "hosts/sdl/window_icon.h"
#include "hosts/sdl/window_manager.h"
#include "settings/port_settings.h"

namespace {

bool same_palette(const VisiblePicture& a, const VisiblePicture& b)
{
    return std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

// The pixels are indices into the palette, so equal pixels under another palette still make a
// different picture.
bool same_picture(const VisiblePicture& a, const VisiblePicture& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && same_palette(a, b);
}

// Takes the pointer by reference to null it, so that a second call does nothing.
void destroy_texture(SDL_Texture*& t)
{
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
}

// The window's size in pixels (more than its size on HiDPI displays).
void output_size(const HostWindow& w, int* ow, int* oh)
{
    *ow = 0;
    *oh = 0;
    if (w.renderer != nullptr)
        SDL_GetRendererOutputSize(w.renderer, ow, oh);
    else
        SDL_GetWindowSizeInPixels(w.window, ow, oh);
}

// A 32-bit format with four 8-bit channels, which the scaler's mixing needs.
bool four_8bit_channels(const SDL_PixelFormat* f)
{
    if (f->BytesPerPixel != 4) return false;
    // Each colour must fill one whole byte. A format with 10 bits per colour also takes 4 bytes
    // per pixel, but a mask such as 0x3FF00000 fails here.
    for (uint32_t mask : {f->Rmask, f->Gmask, f->Bmask})
        if (mask != 0xFFu && mask != 0xFF00u && mask != 0xFF0000u && mask != 0xFF000000u) return false;
    return true;
}

// Fills the table that scale_region takes its output colours from, so it has to run before any
// rectangle is scaled.
void map_colours(HostWindow& w, const SDL_PixelFormat* format, const VisiblePicture& p)
{
    for (int i = 0; i < 256; ++i)
        w.colours[i] = SDL_MapRGBA(format, p.palette[i][0], p.palette[i][1], p.palette[i][2], 255);
}

// The window surface: the scaled rectangles straight into the memory that
// the desktop copies from, then only those are sent.
bool draw_to_surface(HostWindow& w, const VisiblePicture& p, const PixelRect* changed, int count, bool whole)
{
    // Fetched anew for each frame, because SDL replaces the surface when the window is resized and
    // the old pointer is then invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr || !four_8bit_channels(surface->format)) return false;
    // Only a whole frame paints the black borders; later frames leave them as they are.
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    map_colours(w, surface->format, p);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    // The surface's pitch counts bytes, so the rows are stepped in bytes and the columns in 32-bit
    // pixels. With a pitch of 2560 and the picture at (40, 30), the origin lies 76800 bytes and
    // then 40 pixels in.
    auto* origin = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels)
                                               + static_cast<std::ptrdiff_t>(w.rect.y) * surface->pitch)
                   + w.rect.x;
    int pitch = surface->pitch / 4;
    SDL_Rect rects[DAMAGE_MAX_RECTS];
    int n = 0;
    for (int i = 0; i < count; ++i) {
        // From the picture's own pixels to those of the scaled picture, still counted from the
        // picture's corner; the window offset is added for SDL below.
        PixelRect r = output_region(w.scaler, changed[i]);
        if (r.empty()) continue;
        scale_region(w.scaler, p.pixels.data(), w.colours, r, origin, pitch);
        rects[n++] = SDL_Rect{w.rect.x + r.x0, w.rect.y + r.y0, r.x1 - r.x0, r.y1 - r.y0};
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) return SDL_UpdateWindowSurface(w.window) == 0;
    // No rectangle left to send counts as success; a false here would make the next frame a whole
    // one.
    return n == 0 || SDL_UpdateWindowSurfaceRects(w.window, rects, n) == 0;
}

// The renderer: the scaled picture in one streaming texture, drawn 1:1.
bool draw_with_renderer(HostWindow& w, const VisiblePicture& p, const PixelRect* changed, int count, bool whole)
{
    int tw = 0, th = 0;
    if (w.texture != nullptr) SDL_QueryTexture(w.texture, nullptr, nullptr, &tw, &th);
    if (w.texture == nullptr || tw != w.rect.w || th != w.rect.h) {
        destroy_texture(w.texture);
        w.texture =
            SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w.rect.w, w.rect.h);
        if (w.texture == nullptr) return false;
        // A new texture has no defined content, and the canvas must be refilled at the new size.
        whole = true;
    }
    // Packed by hand to match the texture's ARGB8888: red 255, green 128, blue 0 becomes
    // 0xFFFF8000.
    for (int i = 0; i < 256; ++i)
        w.colours[i] = 0xFF000000u | static_cast<uint32_t>(p.palette[i][0]) << 16
                       | static_cast<uint32_t>(p.palette[i][1]) << 8 | p.palette[i][2];
    // The canvas lasts from frame to frame, and smaller updates are scaled into it at their place.
    if (whole) w.canvas.assign(static_cast<std::size_t>(w.rect.w) * static_cast<std::size_t>(w.rect.h), 0xFF000000u);
    for (int i = 0; i < count; ++i) {
        PixelRect r = output_region(w.scaler, changed[i]);
        if (r.empty()) continue;
        scale_region(w.scaler, p.pixels.data(), w.colours, r, w.canvas.data(), w.rect.w);
        SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        const uint32_t* first = w.canvas.data() + static_cast<std::size_t>(r.y0) * static_cast<std::size_t>(w.rect.w)
                                + static_cast<std::size_t>(r.x0);
        // The pitch is that of a full canvas row in bytes, not of the area, because the area is
        // cut out of the wider canvas.
        SDL_UpdateTexture(w.texture, &area, first, w.rect.w * 4);
    }
    // The upload is partial but the drawing is not: after a present, SDL does not promise that the
    // back buffer keeps its content.
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_Rect dst{w.rect.x, w.rect.y, w.rect.w, w.rect.h};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
    SDL_RenderPresent(w.renderer);
    return true;
}

// Which way to the screen: the setting, and for `auto` whether the window's
// pixels are its size (not on HiDPI displays).
bool wants_renderer(SDL_Window* window)
{
    std::string choice = port_setting_choice("renderer", "auto", {"auto", "surface", "gpu"});
    if (choice == "gpu") return true;
    if (choice == "surface") return false;
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    return pw != ww || ph != wh;
}

bool open_renderer(HostWindow& w)
{
    // The software renderer is the fallback, so this fails only when neither can be made.
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    return w.renderer != nullptr;
}

}  // namespace

bool open_window(HostWindow& w, const char* title, ScalingMode mode, std::string& error)
{
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 640, 480};
    int width = 640, height = 480;
    // Room for the window's frame and a panel.
    initial_window_size(usable.w * 9 / 10, usable.h * 9 / 10, &width, &height);
    w.mode = mode;
    w.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    set_window_icon(w.window);
    bool renderer = wants_renderer(w.window);
    if (!renderer) {
        // The desktop's own shared-memory image, not SDL's default of a
        // texture behind the surface (an OpenGL context: driver threads and
        // a whole-window upload every frame).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // The hint has to be set before this call, which creates the surface and reads it.
        SDL_Surface* surface = SDL_GetWindowSurface(w.window);
        // Without a usable surface the renderer is tried, even when the setting asked for
        // `surface`.
        renderer = surface == nullptr || !four_8bit_channels(surface->format);
    }
    if (renderer && !open_renderer(w)) {
        // Read before close_window, whose SDL calls could replace the message.
        error = SDL_GetError();
        close_window(w);
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    return true;
}

// The texture belongs to the renderer and the renderer to the window, so they go in that order.
// The nulled pointers make a second call harmless.
void close_window(HostWindow& w)
{
    destroy_texture(w.texture);
    if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
    if (w.window != nullptr) SDL_DestroyWindow(w.window);
    w.renderer = nullptr;
    w.window = nullptr;
    w.has_picture = false;
}

bool show_picture(HostWindow& w, VisiblePicture& picture, bool repaint)
{
    if (w.has_picture && !repaint && same_picture(picture, w.shown)) return false;
    int ow = 0, oh = 0;
    output_size(w, &ow, &oh);
    PictureRect r = place_picture(ow, oh, picture.width, picture.height, w.mode);
    // Anything that moves or resizes the picture makes the last frame useless as a base, so the
    // whole window is drawn.
    bool whole = repaint || !w.has_picture || ow != w.out_w || oh != w.out_h || r.x != w.rect.x || r.y != w.rect.y
                 || r.w != w.rect.w || r.h != w.rect.h || picture.width != w.shown.width
                 || picture.height != w.shown.height;
    PixelRect changed[DAMAGE_MAX_RECTS];
    int count = 1;
    if (whole) {
        // Stored before drawing, as both draw functions read the place and the scaler from `w`.
        w.out_w = ow;
        w.out_h = oh;
        w.rect = r;
        set_up_scaler(w.scaler, picture.width, picture.height, r.w, r.h);
        changed[0] = PixelRect{0, 0, picture.width, picture.height};
    } else {
        // A palette entry that changed recolours every pixel of its index.
        bool recoloured[256] = {};
        bool any = false;
        for (int i = 0; i < 256; ++i) {
            recoloured[i] = std::memcmp(picture.palette[i], w.shown.palette[i], 3) != 0;
            any = any || recoloured[i];
        }
        // With an unchanged palette a null is passed instead of the table, as no index was
        // recoloured.
        count = changed_rects(w.shown.pixels.data(), picture.pixels.data(), picture.width, picture.height,
                              any ? recoloured : nullptr, changed, DAMAGE_MAX_RECTS);
    }
    bool sent = w.renderer != nullptr ? draw_with_renderer(w, picture, changed, count, whole)
                                      : draw_to_surface(w, picture, changed, count, whole);
    // Swapped even when the draw failed; has_picture is then false, so the next call does not
    // compare against a picture that was not shown.
    std::swap(w.shown, picture);
    w.has_picture = sent;
    if (sent) ++w.frames;
    return sent;
}

void toggle_fullscreen(HostWindow& w)
{
    w.fullscreen = !w.fullscreen;
    // Asked first, so that a window that covers the display is restored the way it was changed,
    // whatever desktop_does_fullscreen would answer by now.
    if (w.covering) {
        w.covering = false;
        SDL_SetWindowBordered(w.window, SDL_TRUE);
        SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
        SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
        return;
    }
    if (!w.fullscreen || desktop_does_fullscreen(w.window)) {
        SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    SDL_Rect display{0, 0, 0, 0};
    int index = SDL_GetWindowDisplayIndex(w.window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0 || display.w <= 0 || display.h <= 0) {
        // Takes back the flip above, since the window was left as it was.
        w.fullscreen = false;
        return;
    }
    // Saved before the border goes and the window moves; afterwards these calls would give the
    // covering size and place.
    SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
    SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
    w.covering = true;
    SDL_SetWindowBordered(w.window, SDL_FALSE);
    SDL_SetWindowPosition(w.window, display.x, display.y);
    SDL_SetWindowSize(w.window, display.w, display.h);
}

void set_pointer_grab(HostWindow& w, bool on)
{
    w.grabbed = on;
    SDL_SetWindowGrab(w.window, on ? SDL_TRUE : SDL_FALSE);
}

void set_window_title(HostWindow& w, const std::string& title)
{
    SDL_SetWindowTitle(w.window, title.c_str());
}

PictureRect picture_rect_in_window(const HostWindow& w)
{
    PictureRect r = w.rect;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    // Before the first frame the output size is 0, and the scaling below would divide by it.
    if (w.out_w <= 0 || w.out_h <= 0 || (ww == w.out_w && wh == w.out_h)) return r;
    // From pixels to window coordinates: with 1600 pixels across a window 800 wide, an x of 200
    // becomes 200 * 800 / 1600 = 100.
    return PictureRect{r.x * ww / w.out_w, r.y * wh / w.out_h, r.w * ww / w.out_w, r.h * wh / w.out_h};
}
