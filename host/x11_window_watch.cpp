#include "host/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>

namespace host {

namespace {

// Xlib calls the handler on whichever thread (and display connection) read the error: the
// program's, or the drawing thread's.
std::atomic<unsigned long> watched{0};
Display* watchedDisplay = nullptr;  // SDL's connection, for the program's thread only
std::atomic<bool> gone{false};
XErrorHandler previous = nullptr;

int onXError(Display* display, XErrorEvent* e) {
  const bool aboutTheWindow = (e->error_code == BadWindow || e->error_code == BadDrawable) && e->resourceid == watched.load();
  if (aboutTheWindow) gone.store(true);
  if (aboutTheWindow || gone.load()) return 0;
  return previous ? previous(display, e) : 0;
}

}  // namespace

void watchX11Window(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Watched again after the renderer is made: a window already gone stays gone, unless this
  // is another window.
  if (watched.exchange(info.info.x11.window) != info.info.x11.window) gone.store(false);
  watchedDisplay = info.info.x11.display;
  static const bool installed = [] {
    previous = XSetErrorHandler(onXError);
    return true;
  }();
  (void)installed;
#else
  (void)window;
#endif
}

bool x11WindowGone() { return gone.load(); }

void settleX11Window() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (gone.load() && watchedDisplay) XSync(watchedDisplay, False);
#endif
  watchedDisplay = nullptr;
  watched.store(0);
}

}  // namespace host
