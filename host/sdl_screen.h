// The window: the 640x200 frame shown at 4:3 (640x480 and its multiples), letterboxed in
// whatever size the window has, sharp at any size.
//
// The frame is first scaled up by whole pixels (nearest neighbour) to at least the size it
// is shown at, then down to that size with linear filtering: cells stay sharp and the 2.4
// screen lines per frame line at 640x480 come out even instead of alternating 2 and 3.
// With a graphics card the card does both steps. Without one (a software renderer, or
// OpenGL drawn by the processor, as under Xvfb) the same picture is computed directly at
// the shown size with one table per axis and copied 1:1, which costs a fraction of what the
// renderer's generic scaling would.
#pragma once

#include <SDL_video.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/display/video.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class X11Presenter;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 picture that fits in `width` x `height`, centred.
Rect letterbox(int width, int height);
// The whole-number scale of 640x480 that fits in `width` x `height` (at least 1).
int fittingScale(int width, int height);

// One axis of the sharp scaling: for each shown pixel, the two frame pixels it is made of and
// the weight of the second in 1/256.
struct ScaleTap {
  int a = 0, b = 0, weight = 0;
  friend bool operator==(const ScaleTap&, const ScaleTap&) = default;
};
std::vector<ScaleTap> sharpScaleTaps(int source, int shown);
// Scales the frame to `w` x `h` pixels of ARGB8888 at `out` (`pitch` bytes a line). Given
// `before`, `out` already holds `before` scaled to the same size, and only the shown lines
// made of frame lines that differ are scaled again (a spinner or a cursor: a few lines).
// Returns the shown lines written, [first, last) (first == last: none).
struct LineRange {
  int first = 0, last = 0;
};
LineRange sharpScale(const pc::Frame& frame, int w, int h, std::uint8_t* out, int pitch,
                     const pc::Frame* before = nullptr);
// The shown lines (of `h`) in which the pictures of two frames scaled to the same size differ.
LineRange shownLinesThatDiffer(const pc::Frame& a, const pc::Frame& b, int h);

class Screen {
 public:
  // Opens the window (`scale` 0: the largest multiple of 640x480 that fits the display).
  // Returns nullptr and a message when there is no display.
  static std::unique_ptr<Screen> open(const std::string& title, int scale, bool fullscreen, std::string& message);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  void setTitle(const std::string& title);
  void toggleFullscreen();
  // Shows `frame` and keeps it, scaled, under `key`. The last two pictures are kept, so that
  // a screen that only blinks flips between two ready pictures instead of scaling each again.
  void show(const pc::Frame& frame, std::uint64_t key = 0);
  // Shows the picture kept under `key`; false when it is not kept (then nothing is drawn).
  bool showKept(std::uint64_t key);
  // Draws the picture shown last again (the window was exposed or resized).
  void redraw();
  // The display connection's file descriptor, readable when events come (X11); -1 elsewhere.
  int eventFd() const;
  // Refresh rate of the window's display, 60 when it is not known.
  int refreshHz() const;

 private:
  // One kept picture: the frame, and what is drawn from it (the frame as a texture with a
  // graphics card; scaled to its shown size without one).
  struct Kept {
    std::uint64_t key = 0;
    bool valid = false;
    pc::Frame frame;
    SDL_Texture* texture = nullptr;  // 640x200, streaming
    SDL_Texture* shown = nullptr;    // the picture at its shown size (processor scaling)
    int shownW = 0, shownH = 0;
    // Processor scaling: the picture in `shown` and the frame it was scaled from, so that the
    // next frame in this slot scales only the lines it changes.
    std::vector<std::uint32_t> scaled;
    pc::Frame scaledFrom;
    int scaledW = 0, scaledH = 0;
  };

  Screen() = default;
  bool ensurePrescaled(int outputWidth, int outputHeight);
  void drawByProcessor(Kept& k, const Rect& r);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* prescaled_ = nullptr;  // 640*x by 200*y render target
  int prescaleX_ = 0, prescaleY_ = 0;
  bool byProcessor_ = false;  // no graphics card: scale on the processor
  std::array<Kept, 2> kept_{};
  int current_ = 0;  // the kept picture on the screen
  bool fullscreen_ = false;
  // Without a graphics card on X11: the picture is drawn on a thread of its own.
  std::unique_ptr<X11Presenter> presenter_;
};

}  // namespace host
