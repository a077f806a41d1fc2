// A window destroyed by someone else (a window manager's kill, `xdotool windowclose`) is a
// close, not a crash: Xlib's default answer to the requests that then fail on the window is to
// print an error and end the process with exit(1).
#pragma once

struct SDL_Window;

namespace host {

// On X11, routes the errors about `window` (and, once it is gone, every error: the connections
// are being taken down) away from Xlib's default handler. Nothing on other video drivers.
void watchX11Window(SDL_Window* window);
// The watched window has been destroyed from outside.
bool x11WindowGone();
// After the window is destroyed and before the video subsystem quits: the errors its last
// requests raise are read here, while they are still routed away (SDL puts Xlib's default
// handler back before it closes its connection, and that handler would end the process).
void settleX11Window();

}  // namespace host
