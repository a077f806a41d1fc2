// Drawing the window on a thread of its own, for a window without a graphics card (the
// picture scaled by the processor) on an X11 display.
//
// Drawing there waits for the display server to take the picture, and a server starved by a
// busy machine (a parallel build) takes 10 ms and more: on the program's thread, which makes
// the sound, that is an under-run. So the program's thread only hands the frame over; this
// thread scales it (keeping the last two pictures, so that a blink flips between ready ones)
// and puts it into the window through a display connection of its own.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "pc/display/video.h"

struct SDL_Window;

namespace host {

class X11Presenter {
 public:
  // nullptr when the window is not on X11 or its visual is not 32-bit RGB.
  static std::unique_ptr<X11Presenter> open(SDL_Window* window);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Draws `frame` (kept under `key`) soon; a newer frame replaces one not yet drawn.
  void show(const pc::Frame& frame, std::uint64_t key);
  // Draws the picture kept under `key`; false when it is not kept.
  bool showKept(std::uint64_t key);
  // Draws the last picture again (the window was exposed or resized).
  void redraw();

  struct Impl;

 private:
  explicit X11Presenter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
