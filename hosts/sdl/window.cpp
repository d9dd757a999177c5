#include "hosts/sdl/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "hosts/sdl/damage.h"
#include "hosts/sdl/window_icon.h"
#include "hosts/sdl/window_manager.h"
#include "settings/port_settings.h"

namespace {

constexpr int MIN_WIDTH = 320;
constexpr int MIN_HEIGHT = 240;

bool same_palette(const VisiblePicture& a, const VisiblePicture& b)
{
    return std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

bool same_picture(const VisiblePicture& a, const VisiblePicture& b)
{
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels && same_palette(a, b);
}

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
    for (uint32_t mask : {f->Rmask, f->Gmask, f->Bmask})
        if (mask != 0xFFu && mask != 0xFF00u && mask != 0xFF0000u && mask != 0xFF000000u) return false;
    return true;
}

void map_colours(HostWindow& w, const SDL_PixelFormat* format, const VisiblePicture& p)
{
    for (int i = 0; i < 256; ++i)
        w.colours[i] = SDL_MapRGBA(format, p.palette[i][0], p.palette[i][1], p.palette[i][2], 255);
}

// The overlay for the window's size and its place in it.
void build_overlay(HostWindow& w, int ow, int oh)
{
    w.overlay = OverlayImage{};
    w.overlay_at = SDL_Rect{0, 0, 0, 0};
    w.overlay_stale = false;
    destroy_texture(w.overlay_texture);
    if (w.overlay_text.empty()) return;
    const int scale = overlay_scale(oh);
    const int columns = ow / (8 * scale) - 4;
    std::vector<std::string> lines;
    for (const std::string& paragraph : w.overlay_text)
        for (const std::string& line : wrap_overlay_text(paragraph, columns)) lines.push_back(line);
    w.overlay = draw_overlay(lines, scale);
    const int margin = 12 * scale;
    const int x = (ow - w.overlay.width) / 2;
    const int y =
        w.overlay_place == OverlayPlace::centre ? (oh - w.overlay.height) / 2 : oh - w.overlay.height - margin;
    w.overlay_at = SDL_Rect{x < 0 ? 0 : x, y < 0 ? 0 : y, w.overlay.width, w.overlay.height};
}

// The overlay into 32-bit pixels of `format` at `pixels` (pitch in pixels),
// clipped to ow x oh; the part drawn.
SDL_Rect put_overlay(const HostWindow& w, uint32_t* pixels, int pitch, int ow, int oh, const SDL_PixelFormat* format)
{
    const SDL_Rect& at = w.overlay_at;
    const int width = std::min(at.w, ow - at.x);
    const int height = std::min(at.h, oh - at.y);
    if (w.overlay.pixels.empty() || width <= 0 || height <= 0) return SDL_Rect{0, 0, 0, 0};
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = &w.overlay.pixels[static_cast<std::size_t>(y * w.overlay.width)];
        uint32_t* to = pixels + static_cast<std::ptrdiff_t>(at.y + y) * pitch + at.x;
        for (int x = 0; x < width; ++x) {
            const uint32_t c = from[x];
            to[x] = format != nullptr ? SDL_MapRGB(format, static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                                   static_cast<uint8_t>(c))
                                      : 0xFF000000u | c;
        }
    }
    return SDL_Rect{at.x, at.y, width, height};
}

// The window surface: the scaled rectangles straight into the memory that
// the desktop copies from, then only those are sent.
bool draw_to_surface(HostWindow& w, const VisiblePicture& p, const PixelRect* changed, int count, bool whole)
{
    SDL_Surface* surface = SDL_GetWindowSurface(w.window);
    if (surface == nullptr || !four_8bit_channels(surface->format)) return false;
    if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    map_colours(w, surface->format, p);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    auto* origin = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels)
                                               + static_cast<std::ptrdiff_t>(w.rect.y) * surface->pitch)
                   + w.rect.x;
    int pitch = surface->pitch / 4;
    SDL_Rect rects[DAMAGE_MAX_RECTS + 1];  // and the overlay
    int n = 0;
    for (int i = 0; i < count; ++i) {
        PixelRect r = output_region(w.scaler, changed[i]);
        if (r.empty()) continue;
        scale_region(w.scaler, p.pixels.data(), w.colours, r, origin, pitch);
        rects[n++] = SDL_Rect{w.rect.x + r.x0, w.rect.y + r.y0, r.x1 - r.x0, r.y1 - r.y0};
    }
    const SDL_Rect words =
        put_overlay(w, static_cast<uint32_t*>(surface->pixels), pitch, surface->w, surface->h, surface->format);
    if (words.w > 0) rects[n++] = words;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    if (whole) return SDL_UpdateWindowSurface(w.window) == 0;
    if (n == 0) return true;
    // One rectangle around all that changed: the desktop takes each
    // rectangle as a request of its own, and between two of them the window
    // would show the new text beside the old scroll bar.
    SDL_Rect around = rects[0];
    for (int i = 1; i < n; ++i) SDL_UnionRect(&around, &rects[i], &around);
    return SDL_UpdateWindowSurfaceRects(w.window, &around, 1) == 0;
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
        whole = true;
    }
    for (int i = 0; i < 256; ++i)
        w.colours[i] = 0xFF000000u | static_cast<uint32_t>(p.palette[i][0]) << 16
                       | static_cast<uint32_t>(p.palette[i][1]) << 8 | p.palette[i][2];
    if (whole) w.canvas.assign(static_cast<std::size_t>(w.rect.w) * static_cast<std::size_t>(w.rect.h), 0xFF000000u);
    for (int i = 0; i < count; ++i) {
        PixelRect r = output_region(w.scaler, changed[i]);
        if (r.empty()) continue;
        scale_region(w.scaler, p.pixels.data(), w.colours, r, w.canvas.data(), w.rect.w);
        SDL_Rect area{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
        const uint32_t* first = w.canvas.data() + static_cast<std::size_t>(r.y0) * static_cast<std::size_t>(w.rect.w)
                                + static_cast<std::size_t>(r.x0);
        SDL_UpdateTexture(w.texture, &area, first, w.rect.w * 4);
    }
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    SDL_Rect dst{w.rect.x, w.rect.y, w.rect.w, w.rect.h};
    SDL_RenderCopy(w.renderer, w.texture, nullptr, &dst);
    if (!w.overlay.pixels.empty()) {
        if (w.overlay_texture == nullptr) {
            w.overlay_texture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                  w.overlay.width, w.overlay.height);
            std::vector<uint32_t> argb(w.overlay.pixels.size());
            for (std::size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | w.overlay.pixels[i];
            if (w.overlay_texture != nullptr)
                SDL_UpdateTexture(w.overlay_texture, nullptr, argb.data(), w.overlay.width * 4);
        }
        if (w.overlay_texture != nullptr) SDL_RenderCopy(w.renderer, w.overlay_texture, nullptr, &w.overlay_at);
    }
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
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    return w.renderer != nullptr;
}

}  // namespace

bool open_window(HostWindow& w, const char* title, ScalingMode mode, const WindowState& kept, std::string& error)
{
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 640, 480};
    int width = 640, height = 480;
    // Room for the window's frame and a panel.
    initial_window_size(usable.w * 9 / 10, usable.h * 9 / 10, &width, &height);
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (kept.width > 0 && kept.height > 0) {
        width = std::clamp(kept.width, MIN_WIDTH, std::max(MIN_WIDTH, usable.w));
        height = std::clamp(kept.height, MIN_HEIGHT, std::max(MIN_HEIGHT, usable.h));
        // A place on a display that is gone now is not taken.
        if (kept.has_position && kept.x >= usable.x && kept.y >= usable.y && kept.x < usable.x + usable.w
            && kept.y < usable.y + usable.h) {
            x = kept.x;
            y = kept.y;
        }
    }
    w.mode = mode;
    w.window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w.window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, MIN_WIDTH, MIN_HEIGHT);
    set_window_icon(w.window);
    bool renderer = wants_renderer(w.window);
    if (!renderer) {
        // The desktop's own shared-memory image, not SDL's default of a
        // texture behind the surface (an OpenGL context: driver threads and
        // a whole-window upload every frame).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface* surface = SDL_GetWindowSurface(w.window);
        renderer = surface == nullptr || !four_8bit_channels(surface->format);
    }
    if (renderer && !open_renderer(w)) {
        error = SDL_GetError();
        close_window(w);
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    if (kept.fullscreen) toggle_fullscreen(w);
    return true;
}

WindowState window_state_of(const HostWindow& w)
{
    WindowState state;
    SDL_Rect r = w.windowed;
    if (!w.fullscreen) {
        SDL_GetWindowPosition(w.window, &r.x, &r.y);
        SDL_GetWindowSize(w.window, &r.w, &r.h);
    }
    state.width = r.w;
    state.height = r.h;
    state.x = r.x;
    state.y = r.y;
    state.has_position = r.w > 0;
    state.fullscreen = w.fullscreen;
    state.has_scaling = true;
    state.scaling = w.mode;
    return state;
}

void close_window(HostWindow& w)
{
    destroy_texture(w.texture);
    destroy_texture(w.overlay_texture);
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
    bool whole = repaint || !w.has_picture || ow != w.out_w || oh != w.out_h || r.x != w.rect.x || r.y != w.rect.y
                 || r.w != w.rect.w || r.h != w.rect.h || picture.width != w.shown.width
                 || picture.height != w.shown.height;
    if (whole || w.overlay_stale) build_overlay(w, ow, oh);
    PixelRect changed[DAMAGE_MAX_RECTS];
    int count = 1;
    if (whole) {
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
        count = changed_rects(w.shown.pixels.data(), picture.pixels.data(), picture.width, picture.height,
                              any ? recoloured : nullptr, changed, DAMAGE_MAX_RECTS);
    }
    bool sent = w.renderer != nullptr ? draw_with_renderer(w, picture, changed, count, whole)
                                      : draw_to_surface(w, picture, changed, count, whole);
    std::swap(w.shown, picture);
    w.has_picture = sent;
    if (sent) ++w.frames;
    return sent;
}

void set_overlay(HostWindow& w, const std::vector<std::string>& paragraphs, OverlayPlace place)
{
    w.overlay_text = paragraphs;
    w.overlay_place = place;
    w.overlay_stale = true;
}

void toggle_fullscreen(HostWindow& w)
{
    w.fullscreen = !w.fullscreen;
    if (w.covering) {
        w.covering = false;
        SDL_SetWindowBordered(w.window, SDL_TRUE);
        SDL_SetWindowSize(w.window, w.windowed.w, w.windowed.h);
        SDL_SetWindowPosition(w.window, w.windowed.x, w.windowed.y);
        return;
    }
    if (w.fullscreen) {
        // The windowed size and place, kept for the next run.
        SDL_GetWindowPosition(w.window, &w.windowed.x, &w.windowed.y);
        SDL_GetWindowSize(w.window, &w.windowed.w, &w.windowed.h);
    }
    if (!w.fullscreen || desktop_does_fullscreen(w.window)) {
        SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        return;
    }
    SDL_Rect display{0, 0, 0, 0};
    int index = SDL_GetWindowDisplayIndex(w.window);
    if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &display) != 0 || display.w <= 0 || display.h <= 0) {
        w.fullscreen = false;
        return;
    }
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
    if (w.out_w <= 0 || w.out_h <= 0 || (ww == w.out_w && wh == w.out_h)) return r;
    return PictureRect{r.x * ww / w.out_w, r.y * wh / w.out_h, r.w * ww / w.out_w, r.h * wh / w.out_h};
}
