// Whether a window manager will act on a full-screen request is what the root window advertises:
// _NET_SUPPORTED lists _NET_WM_STATE_FULLSCREEN where one does. Without it, Xlib moves and sizes
// the window directly.
#include "platform/sdl/window_fullscreen.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>

namespace pc {
namespace {

struct X11Window {
    Display* display = nullptr;
    Window window = 0;
};

// The window's X11 connection and id where it is an X11 window that no window manager will make
// full screen; none elsewhere.
X11Window unmanaged_x11_window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    Display* display = info.info.x11.display;
    const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported != None && fullscreen != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM,
                                             &type, &format, &count, &left, &data) == Success;
        bool listed = false;
        if (read && data && format == 32)
            for (unsigned long i = 0; i < count && !listed; ++i)
                listed = reinterpret_cast<Atom*>(data)[i] == fullscreen;
        if (data) XFree(data);
        if (listed) return {};
    }
    return {display, info.info.x11.window};
}

// The window's place and size as the X server has them.
SDL_Rect real_geometry(const X11Window& x11) {
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(x11.display, x11.window, &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(x11.display, x11.window, root, 0, 0, &x, &y, &child);
    return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

void WindowFullscreen::set(SDL_Window* window, bool fullscreen) {
    SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (fullscreen) {
        fill_display(window);
        return;
    }
    if (windowed_.w <= 0 || !unmanaged_x11_window(window).display) return;
    // SDL still takes the window for full size: setting the size tells both it and the server.
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    windowed_ = {0, 0, 0, 0};
}

void WindowFullscreen::settle_created(SDL_Window* window) { fill_display(window); }

void WindowFullscreen::fill_display(SDL_Window* window) {
    const X11Window x11 = unmanaged_x11_window(window);
    SDL_Rect bounds{};
    if (!x11.display || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    windowed_ = real_geometry(x11);
    XMoveResizeWindow(x11.display, x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    XRaiseWindow(x11.display, x11.window);
    XSync(x11.display, False);
}

}  // namespace pc
