#include "hosts/sdl/window_gone.h"

#include <SDL_syswm.h>

#ifdef VEMI_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace {

bool g_gone = false;

#ifdef VEMI_HAVE_X11
XErrorHandler g_before = nullptr;

// SDL itself may touch the window before its DestroyNotify is handed on
// (pointer and focus requests while the events are read): Xlib's default
// handler would end the host there, with the run still going. A window
// that is gone is noted instead (and what follows from it, a drawable gone
// with it); every other error goes on as before.
int on_x_error(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable || g_gone) {
        g_gone = true;
        return 0;
    }
    return g_before != nullptr ? g_before(display, error) : 0;
}
#endif

}  // namespace

void watch_for_window_gone()
{
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#ifdef VEMI_HAVE_X11
    static bool installed = false;
    if (!installed) {
        installed = true;
        g_before = XSetErrorHandler(on_x_error);
    }
#endif
}

bool window_gone(const SDL_Event& event, SDL_Window* window)
{
    if (g_gone) return true;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || window == nullptr) return false;
    const SDL_SysWMmsg& msg = *event.syswm.msg;
    if (msg.subsystem != SDL_SYSWM_X11 || msg.msg.x11.event.type != DestroyNotify) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
    return msg.msg.x11.event.xdestroywindow.window == info.info.x11.window;
#else
    (void)event;
    (void)window;
    return false;
#endif
}

void note_window_gone()
{
    g_gone = true;
}

bool window_gone_noted()
{
    return g_gone;
}
