/*
 * Turns the PC's palette picture into ARGB texels and presents it in an SDL window. A new picture
 * is compared with the copy in `shown`, uploaded to a streaming texture if it differs, then drawn
 * over black. Size changes need no handling here, since the target rectangle is worked out anew at
 * each draw. The window has to be open before the other functions are called, because they pass
 * its handles straight to SDL.
 */
#include "pc/sdl/window.h"

#include <cstring>

namespace {

// The palette counts too: a fade changes no pixel index, yet must be presented.
bool same_picture(const VisiblePicture& a, const VisiblePicture& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels &&
           std::memcmp(a.palette, b.palette, sizeof a.palette) == 0;
}

void destroy_texture(SDL_Texture*& t) {
    if (t != nullptr) SDL_DestroyTexture(t);
    t = nullptr;
}

// The texture is kept while the picture's size stays the same. On false the caller leaves
// `has_picture` false, so the next picture counts as changed and the upload is tried again.
bool upload(HostWindow& w, const VisiblePicture& p) {
    int tw = 0, th = 0;
    if (w.picture != nullptr) SDL_QueryTexture(w.picture, nullptr, nullptr, &tw, &th);
    if (w.picture == nullptr || tw != p.width || th != p.height) {
        destroy_texture(w.picture);
        w.picture = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, p.width, p.height);
        if (w.picture == nullptr) return false;
        SDL_SetTextureScaleMode(w.picture, SDL_ScaleModeNearest);
    }
    // Each palette entry becomes one opaque ARGB word, so the pixel loop is a plain lookup: (255,
    // 128, 0) gives 0xFFFF8000.
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | static_cast<uint32_t>(p.palette[i][0]) << 16 |
                     static_cast<uint32_t>(p.palette[i][1]) << 8 | p.palette[i][2];
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(w.picture, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < p.height; ++y) {
        // The pitch is in bytes and may be larger than four times the width, so each row's start
        // is computed from it.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch);
        const uint8_t* in = p.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width);
        for (int x = 0; x < p.width; ++x) row[x] = colours[in[x]];
    }
    SDL_UnlockTexture(w.picture);
    return true;
}

PictureRect output_rect(const HostWindow& w) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    return place_picture(ow, oh, w.shown.width, w.shown.height);
}

// Nearest neighbour straight into the window when the picture's rect is a
// whole multiple both ways; otherwise through the whole-multiple texture.
void draw(HostWindow& w) {
    SDL_SetRenderDrawColor(w.renderer, 0, 0, 0, 255);
    SDL_RenderClear(w.renderer);
    if (w.has_picture && w.picture != nullptr) {
        PictureRect r = output_rect(w);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        int pw = w.shown.width, ph = w.shown.height;
        // `has_picture` implies a texture was created, which SDL refuses for a zero size, so
        // neither division is by zero.
        bool whole = r.w % pw == 0 && r.h % ph == 0;
        if (!whole && SDL_RenderTargetSupported(w.renderer)) {
            // Rounds up to the next multiple: a 320 pixel wide picture for a 1000 pixel wide
            // target gives 1319 / 320 = 4, so 1280.
            int sw = (r.w + pw - 1) / pw * pw, sh = (r.h + ph - 1) / ph * ph;
            if (w.scaled == nullptr || sw != w.scaled_w || sh != w.scaled_h) {
                destroy_texture(w.scaled);
                w.scaled = SDL_CreateTexture(w.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
                w.scaled_w = sw;
                w.scaled_h = sh;
                if (w.scaled != nullptr) SDL_SetTextureScaleMode(w.scaled, SDL_ScaleModeLinear);
            }
        }
        // Without a usable target texture the picture is still drawn, by the direct copy below.
        if (!whole && w.scaled != nullptr && SDL_SetRenderTarget(w.renderer, w.scaled) == 0) {
            SDL_RenderCopy(w.renderer, w.picture, nullptr, nullptr);
            // The target must be the window again before the scaled texture is copied, or it would
            // be drawn onto itself.
            SDL_SetRenderTarget(w.renderer, nullptr);
            SDL_RenderCopy(w.renderer, w.scaled, nullptr, &dst);
        } else {
            SDL_RenderCopy(w.renderer, w.picture, nullptr, &dst);
        }
    }
    SDL_RenderPresent(w.renderer);
}

}  // namespace

bool open_window(HostWindow& w, const char* title, std::string& error) {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = SDL_Rect{0, 0, 640, 480};
    int width = 640, height = 480;
    // Room for the window's frame and a panel.
    initial_window_size(usable.w * 9 / 10, usable.h * 9 / 10, &width, &height);
    w.title = title;
    w.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
    if (w.window == nullptr) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(w.window, 320, 240);
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (w.renderer == nullptr) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (w.renderer == nullptr) {
        error = SDL_GetError();
        // Copes with a half-opened window, as null handles are skipped. The error text is taken
        // first, before further SDL calls can replace it.
        close_window(w);
        return false;
    }
    SDL_ShowCursor(SDL_DISABLE);
    draw(w);
    return true;
}

void close_window(HostWindow& w) {
    // Textures go before their renderer, since destroying a renderer frees its textures and would
    // leave these pointers dangling.
    destroy_texture(w.scaled);
    destroy_texture(w.picture);
    if (w.renderer != nullptr) SDL_DestroyRenderer(w.renderer);
    if (w.window != nullptr) SDL_DestroyWindow(w.window);
    w.renderer = nullptr;
    w.window = nullptr;
    w.has_picture = false;
}

bool show_picture(HostWindow& w, const VisiblePicture& picture, bool repaint) {
    bool changed = !w.has_picture || !same_picture(picture, w.shown);
    if (!changed && !repaint) return false;
    if (changed) {
        w.shown = picture;
        w.has_picture = upload(w, w.shown);
    }
    draw(w);
    return true;
}

void toggle_fullscreen(HostWindow& w) {
    w.fullscreen = !w.fullscreen;
    SDL_SetWindowFullscreen(w.window, w.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void set_pointer_grab(HostWindow& w, bool on) {
    w.grabbed = on;
    SDL_SetWindowGrab(w.window, on ? SDL_TRUE : SDL_FALSE);
}

void set_title_note(HostWindow& w, const std::string& note) {
    // Built from the plain title each time, so notes never pile up. A change of `grabbed` shows
    // only at the next call.
    std::string text = w.title;
    if (w.grabbed) text += " (Maus gefangen: Strg+F10 gibt sie frei)";
    if (!note.empty()) text += " - " + note;
    SDL_SetWindowTitle(w.window, text.c_str());
}

PictureRect picture_rect_in_window(const HostWindow& w) {
    PictureRect r = output_rect(w);
    int ww = 0, wh = 0, ow = 0, oh = 0;
    SDL_GetWindowSize(w.window, &ww, &wh);
    SDL_GetRendererOutputSize(w.renderer, &ow, &oh);
    if (ow <= 0 || oh <= 0 || (ww == ow && wh == oh)) return r;
    // Output pixels to window units, multiplying first to keep precision: x 200 in a 1600 wide
    // output is 100 in an 800 wide window.
    return PictureRect{r.x * ww / ow, r.y * wh / oh, r.w * ww / ow, r.h * wh / oh};
}
