#include "host/x11_presenter.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

#include "host/sdl_screen.h"
#include "host/x11_window_watch.h"

namespace host {

struct X11Presenter::Impl {
  Display* display = nullptr;  // our own connection: used by the drawing thread alone
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;

  // Shared with the program's thread, under `lock`.
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  bool drawWanted = false;
  struct Kept {
    std::uint64_t key = 0;
    bool valid = false;
    std::uint64_t generation = 0;            // which frame handed over this is (they are counted)
    std::shared_ptr<const pc::Frame> frame;  // shared, so that the lock guards a pointer only
  };
  std::array<Kept, 2> kept{};
  int current = 0;
  std::uint64_t generations = 0;  // frames handed over so far

  // The drawing thread's own: each kept picture scaled to the size it was last drawn at.
  struct Scaled {
    std::uint64_t generation = ~0ull;
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    // The frame `pixels` were scaled from: the next frame scales only the lines it changes.
    std::shared_ptr<const pc::Frame> from;
  };
  std::array<Scaled, 2> scaled{};
  std::shared_ptr<const pc::Frame> scratch;
  // What the window shows now: the picture drawn last, its generation and where.
  int shownSlot = -1;
  std::uint64_t shownGeneration = ~0ull;
  Rect shownAt;
  int shownWidth = 0, shownHeight = 0;
  // The lines in which two pictures differ, found last (a blink flips between the same two).
  struct Difference {
    std::uint64_t generationA = ~0ull, generationB = ~0ull;
    int first = 0, last = 0;
  } difference;
  std::thread thread;

  void run();
  void draw(int slot, std::uint64_t generation, bool haveFrame);
};

void X11Presenter::Impl::run() {
  for (;;) {
    int slot = 0;
    std::uint64_t generation = 0;
    bool copied = false;
    {
      std::unique_lock<std::mutex> l(lock);
      wake.wait(l, [this] { return stop || drawWanted; });
      if (stop) return;
      drawWanted = false;
      slot = current;
      generation = kept[static_cast<std::size_t>(slot)].generation;
      // The frame is copied out only when it has to be scaled again (new, or not yet scaled).
      if (scaled[static_cast<std::size_t>(slot)].generation != generation) {
        scratch = kept[static_cast<std::size_t>(slot)].frame;
        copied = true;
      }
    }
    draw(slot, generation, copied);
  }
}

void X11Presenter::Impl::draw(int slot, std::uint64_t generation, bool haveFrame) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return;
  const Rect r = letterbox(a.width, a.height);
  if (r.w <= 0 || r.h <= 0) return;
  Scaled& s = scaled[static_cast<std::size_t>(slot)];
  if (s.generation != generation || s.w != r.w || s.h != r.h) {
    if (!haveFrame) {
      // Only the size is new: the frame is needed after all.
      std::lock_guard<std::mutex> l(lock);
      scratch = kept[static_cast<std::size_t>(slot)].frame;
      generation = kept[static_cast<std::size_t>(slot)].generation;
    }
    const bool sameSize = s.from && s.w == r.w && s.h == r.h;
    s.pixels.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    if (!scratch) return;
    sharpScale(*scratch, r.w, r.h, reinterpret_cast<std::uint8_t*>(s.pixels.data()), r.w * 4,
               sameSize ? s.from.get() : nullptr);
    s.from = scratch;
    s.generation = generation;
    s.w = r.w;
    s.h = r.h;
  }
  // Over the picture shown before at the same place, only the lines that differ go to the
  // server (a blinking cursor: one cell's lines).
  // (The same picture drawn again is an expose or a resize: drawn whole.)
  int first = 0, last = r.h;
  const bool sameFrame = shownSlot >= 0 && shownAt == r && shownWidth == a.width && shownHeight == a.height;
  const bool otherPicture = shownSlot != slot || shownGeneration != s.generation;
  const Scaled* before = shownSlot >= 0 ? &scaled[static_cast<std::size_t>(shownSlot)] : nullptr;
  if (sameFrame && otherPicture && shownSlot != slot && before->w == r.w && before->h == r.h && before->from) {
    const std::uint64_t genA = std::min(before->generation, s.generation),
                        genB = std::max(before->generation, s.generation);
    if (difference.generationA == genA && difference.generationB == genB) {
      first = difference.first;
      last = difference.last;
    } else {
      // Found on the two frames (a tenth of the shown pixels at 1280x960), not the pictures.
      const LineRange differ = shownLinesThatDiffer(*s.from, *before->from, r.h);
      first = differ.first;
      last = differ.last;
      difference = {genA, genB, first, last};
    }
    if (first == last) return;  // the same picture after all
  }
  shownSlot = slot;
  shownGeneration = s.generation;
  shownAt = r;
  shownWidth = a.width;
  shownHeight = a.height;
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(s.pixels.data()), static_cast<unsigned>(r.w),
                               static_cast<unsigned>(r.h), 32, r.w * 4);
  if (!image) return;
  XPutImage(display, window, gc, image, 0, first, r.x, r.y + first, static_cast<unsigned>(r.w),
            static_cast<unsigned>(last - first));
  image->data = nullptr;  // the pixels are ours
  XDestroyImage(image);
  if (sameFrame && last - first < r.h) {
    routeX11Errors();
    XSync(display, False);
    return;  // the bars are there already
  }
  // The letterbox's bars.
  XSetForeground(display, gc, 0);
  if (r.x > 0) {
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(r.x), static_cast<unsigned>(a.height));
    XFillRectangle(display, window, gc, r.x + r.w, 0, static_cast<unsigned>(a.width - r.x - r.w),
                   static_cast<unsigned>(a.height));
  }
  if (r.y > 0) {
    XFillRectangle(display, window, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(r.y));
    XFillRectangle(display, window, gc, 0, r.y + r.h, static_cast<unsigned>(a.width),
                   static_cast<unsigned>(a.height - r.y - r.h));
  }
  // Waits for the server here, on this thread: a slow server holds back only the next picture.
  routeX11Errors();
  XSync(display, False);
}

std::unique_ptr<X11Presenter> X11Presenter::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!impl->display) return nullptr;
  impl->window = info.info.x11.window;
  XWindowAttributes a{};
  const bool rgb32 = XGetWindowAttributes(impl->display, impl->window, &a) && a.visual &&
                     (a.depth == 24 || a.depth == 32) && a.visual->red_mask == 0xFF0000 &&
                     a.visual->green_mask == 0x00FF00 && a.visual->blue_mask == 0x0000FF &&
                     ImageByteOrder(impl->display) == LSBFirst;
  if (!rgb32) {
    XCloseDisplay(impl->display);
    return nullptr;
  }
  impl->visual = a.visual;
  impl->depth = a.depth;
  routeX11Errors();  // a window destroyed meanwhile makes the next calls fail: not the default end
  impl->gc = XCreateGC(impl->display, impl->window, 0, nullptr);
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->run(); });
  return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11Presenter::~X11Presenter() {
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    impl_->stop = true;
  }
  impl_->wake.notify_one();
  impl_->thread.join();
  routeX11Errors();
  XFreeGC(impl_->display, impl_->gc);
  XCloseDisplay(impl_->display);
}

void X11Presenter::show(const pc::Frame& frame, std::uint64_t key) {
  auto copy = std::make_shared<const pc::Frame>(frame);  // copied before the lock is taken
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    // The kept picture that is not on the screen makes room, unless this one is the same.
    int slot = 1 - impl_->current;
    for (int i = 0; i < 2; ++i)
      if (impl_->kept[static_cast<std::size_t>(i)].valid && impl_->kept[static_cast<std::size_t>(i)].key == key)
        slot = i;
    Impl::Kept& k = impl_->kept[static_cast<std::size_t>(slot)];
    k.frame = std::move(copy);
    k.key = key;
    k.valid = true;
    k.generation = ++impl_->generations;
    impl_->current = slot;
    impl_->drawWanted = true;
  }
  impl_->wake.notify_one();
}

bool X11Presenter::showKept(std::uint64_t key) {
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    int found = -1;
    for (int i = 0; i < 2; ++i)
      if (impl_->kept[static_cast<std::size_t>(i)].valid && impl_->kept[static_cast<std::size_t>(i)].key == key)
        found = i;
    if (found < 0) return false;
    impl_->current = found;
    impl_->drawWanted = true;
  }
  impl_->wake.notify_one();
  return true;
}

void X11Presenter::redraw() {
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    impl_->drawWanted = true;
  }
  impl_->wake.notify_one();
}

}  // namespace host
