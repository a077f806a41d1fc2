// A window destroyed by someone else (a window manager's kill, `xdotool windowclose`) is a
// close, not a crash: Xlib's default answer to the requests that then fail on the window is to
// print an error and end the process with exit(1).
#pragma once

struct SDL_Window;
union SDL_Event;

namespace host {

// Takes the X errors that say a window or drawable is gone away from Xlib's default handler
// (and, once the watched window is gone, every error: the connections are being taken down).
// Called before the window is made, so that one destroyed while SDL makes it is caught too.
void routeX11Errors();
// On X11, the window whose loss is a close (called once it is made, and its renderer with it).
// Nothing on other video drivers.
void watchX11Window(SDL_Window* window);
// The watched window has been destroyed from outside (an error about it came back).
bool x11WindowGone();
// `e` says the watched window was destroyed (its DestroyNotify).
bool isX11WindowDestroyed(const SDL_Event& e);
// After the window is destroyed and before the video subsystem quits: the errors its last
// requests raise are read here, while they are still routed away (SDL puts Xlib's default
// handler back before it closes its connection, and that handler would end the process).
void settleX11Window();

}  // namespace host
