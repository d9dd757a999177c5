/*
 * Looks on the X11 root window for the property by which a window manager announces itself; for a
 * window that is not X11, or a build without X11, it answers true without looking.
 */
#include "hosts/sdl/window_manager.h"

#ifdef VEMI_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

bool desktop_does_fullscreen(SDL_Window* window)
{
#ifdef VEMI_HAVE_X11
    SDL_SysWMinfo info;
    // SDL checks this version to know which struct layout the caller has, so it must be set before
    // the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A window manager of today names its own window on the root window.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data)
                     == Success
                 && count == 1;
    if (data != nullptr) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}
