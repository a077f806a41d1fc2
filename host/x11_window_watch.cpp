#include "host/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace host {

namespace {

// Xlib calls the handler on whichever thread (and display connection) read the error: the
// program's, or the drawing thread's.
std::atomic<unsigned long> watched{0};
Display* watchedDisplay = nullptr;  // SDL's connection, for the program's thread only
std::atomic<bool> gone{false};
// Windows reported gone before they were known to be ours: the window can be destroyed while
// SDL is still making it (or making it again for the renderer), before watchX11Window.
constexpr int kEarly = 8;
std::atomic<unsigned long> goneEarly[kEarly];
std::atomic<int> goneEarlyCount{0};
XErrorHandler previous = nullptr;

int onXError(Display* display, XErrorEvent* e) {
  if (e->error_code == BadWindow || e->error_code == BadDrawable) {
    if (e->resourceid == watched.load()) {
      gone.store(true);
    } else {
      const int i = goneEarlyCount.fetch_add(1);
      if (i < kEarly) goneEarly[i].store(e->resourceid);
    }
    return 0;
  }
  // After a window was lost, what follows from it (a GLX context made on it, say) goes the
  // same way; the connections are then taken down.
  if (gone.load() || goneEarlyCount.load() > 0) return 0;
  return previous ? previous(display, e) : 0;
}

}  // namespace

void routeX11Errors() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL sets handlers of its own for a while and puts back the one it found, which may be
  // Xlib's default (it ends the process): ours goes back in whenever it is asked for.
  static std::mutex lock;
  std::lock_guard<std::mutex> hold(lock);
  const XErrorHandler current = XSetErrorHandler(onXError);
  if (current != onXError) previous = current;
#endif
}

void watchX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  routeX11Errors();
  watched.store(info.info.x11.window);
  watchedDisplay = info.info.x11.display;
  bool early = false;
  for (int i = 0; i < std::min(goneEarlyCount.load(), kEarly); ++i)
    early = early || goneEarly[i].load() == info.info.x11.window;
  gone.store(early);
  // Destroyed before now without an error yet: asking for it raises one (read at the sync).
  XWindowAttributes attributes{};
  XGetWindowAttributes(watchedDisplay, info.info.x11.window, &attributes);
  XSync(watchedDisplay, False);
  // From here on its DestroyNotify comes as a window-manager event (isX11WindowDestroyed).
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#else
  (void)window;
#endif
}

bool x11WindowGone() { return gone.load(); }

bool isX11WindowDestroyed(const SDL_Event& e) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = e.syswm.msg->msg.x11.event;
  return x.type == DestroyNotify && x.xdestroywindow.window == watched.load();
#else
  (void)e;
  return false;
#endif
}

void settleX11Window() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (gone.load() && watchedDisplay) XSync(watchedDisplay, False);
#endif
  watchedDisplay = nullptr;
  watched.store(0);
  goneEarlyCount.store(0);
}

}  // namespace host
