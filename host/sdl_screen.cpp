#include "host/sdl_screen.h"

#include "host/x11_presenter.h"
#include "host/x11_window_watch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <memory>
#include <string_view>

namespace host {

namespace {
constexpr int kShownWidth = 640;
constexpr int kShownHeight = 480;
}  // namespace

Rect letterbox(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // 4:3: width 4 units, height 3 units; whichever side runs out first decides.
  int w = width;
  int h = width * 3 / 4;
  if (h > height) {
    h = height;
    w = height * 4 / 3;
  }
  return {(width - w) / 2, (height - h) / 2, w, h};
}

int fittingScale(int width, int height) { return std::max(1, std::min(width / kShownWidth, height / kShownHeight)); }

std::vector<ScaleTap> sharpScaleTaps(int source, int shown) {
  std::vector<ScaleTap> taps(static_cast<std::size_t>(std::max(0, shown)));
  if (source <= 0 || shown <= 0) return taps;
  // Whole-pixel prescale to `source * k` >= shown, then linear down to `shown`: a shown pixel
  // mixes two frame pixels only where it straddles the edge between them.
  const int k = std::max(1, (shown + source - 1) / source);
  const int prescaled = source * k;
  for (int x = 0; x < shown; ++x) {
    const double p = std::max(0.0, (x + 0.5) * prescaled / shown - 0.5);
    const int p0 = std::min(static_cast<int>(p), prescaled - 1);
    const int p1 = std::min(p0 + 1, prescaled - 1);
    ScaleTap& t = taps[static_cast<std::size_t>(x)];
    t.a = p0 / k;
    t.b = p1 / k;
    // p >= p0, so adding a half rounds to nearest.
    // NOLINTNEXTLINE(bugprone-incorrect-roundings)
    t.weight = t.a == t.b ? 0 : static_cast<int>((p - p0) * 256.0 + 0.5);
    if (t.weight == 0) t.b = t.a;
  }
  return taps;
}

namespace {
std::uint32_t mix(std::uint32_t x, std::uint32_t y, std::uint32_t w) {
  if (w == 0) return x;
  // Red and blue in one multiply, green in another: 8 bits each, 8 bits of headroom between.
  const std::uint32_t rb = ((x & 0xFF00FF) * (256 - w) + (y & 0xFF00FF) * w) >> 8;
  const std::uint32_t g = ((x & 0x00FF00) * (256 - w) + (y & 0x00FF00) * w) >> 8;
  return 0xFF000000u | (rb & 0xFF00FF) | (g & 0x00FF00);
}
}  // namespace

namespace {
// Which frame lines differ between two frames (all of them without a second one).
std::array<bool, pc::Frame::kHeight> linesThatDiffer(const pc::Frame& a, const pc::Frame* b) {
  std::array<bool, pc::Frame::kHeight> changed{};
  for (int y = 0; y < pc::Frame::kHeight; ++y) {
    const auto at = static_cast<std::ptrdiff_t>(y) * pc::Frame::kWidth;
    changed[static_cast<std::size_t>(y)] =
        !b || !std::equal(a.pixels.begin() + at, a.pixels.begin() + at + pc::Frame::kWidth, b->pixels.begin() + at);
  }
  return changed;
}

bool madeOfChanged(const ScaleTap& t, const std::array<bool, pc::Frame::kHeight>& changed) {
  return changed[static_cast<std::size_t>(t.a)] || (t.weight != 0 && changed[static_cast<std::size_t>(t.b)]);
}
}  // namespace

LineRange shownLinesThatDiffer(const pc::Frame& a, const pc::Frame& b, int h) {
  const auto changed = linesThatDiffer(a, &b);
  const auto ys = sharpScaleTaps(pc::Frame::kHeight, h);
  LineRange r{h, h};
  for (int y = 0; y < h; ++y) {
    if (!madeOfChanged(ys[static_cast<std::size_t>(y)], changed)) continue;
    if (r.first == h) r.first = y;
    r.last = y + 1;
  }
  return r;
}

LineRange sharpScale(const pc::Frame& frame, int w, int h, std::uint8_t* out, int pitch, const pc::Frame* before) {
  const auto xs = sharpScaleTaps(pc::Frame::kWidth, w);
  const auto ys = sharpScaleTaps(pc::Frame::kHeight, h);
  const auto changed = linesThatDiffer(frame, before);
  std::vector<std::uint32_t> rowA(static_cast<std::size_t>(w)), rowB(static_cast<std::size_t>(w));
  auto scaleRow = [&](int source, std::vector<std::uint32_t>& row) {
    const std::uint32_t* in = frame.pixels.data() + static_cast<std::size_t>(source) * pc::Frame::kWidth;
    for (int x = 0; x < w; ++x) {
      const ScaleTap& t = xs[static_cast<std::size_t>(x)];
      row[static_cast<std::size_t>(x)] = mix(in[t.a], in[t.b], static_cast<std::uint32_t>(t.weight));
    }
  };
  LineRange written{h, h};
  int haveA = -1, haveB = -1;
  for (int y = 0; y < h; ++y) {
    const ScaleTap& t = ys[static_cast<std::size_t>(y)];
    if (!madeOfChanged(t, changed)) continue;
    if (written.first == h) written.first = y;
    written.last = y + 1;
    if (haveA != t.a) {
      if (haveB == t.a)
        std::swap(rowA, rowB), std::swap(haveA, haveB);
      else
        scaleRow(t.a, rowA), haveA = t.a;
    }
    if (t.weight != 0 && haveB != t.b) scaleRow(t.b, rowB), haveB = t.b;
    auto* dst = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y) * pitch);
    for (int x = 0; x < w; ++x)
      dst[x] = mix(rowA[static_cast<std::size_t>(x)], rowB[static_cast<std::size_t>(x)],
                   static_cast<std::uint32_t>(t.weight));
  }
  return written;
}

namespace {
// An OpenGL renderer whose OpenGL is drawn by the processor (Mesa's llvmpipe under Xvfb or
// without a card) does scaling far slower than the processor path; so does SDL's software one.
bool drawnByProcessor(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::string_view(info.name).rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!getString) return false;
  const unsigned char* name = getString(0x1F01);  // GL_RENDERER
  if (!name) return false;
  const std::string_view n(reinterpret_cast<const char*>(name));
  return n.find("llvmpipe") != std::string_view::npos || n.find("softpipe") != std::string_view::npos ||
         n.find("Software Rasterizer") != std::string_view::npos;
}
}  // namespace

std::unique_ptr<Screen> Screen::open(const std::string& title, int scale, bool fullscreen, std::string& message) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    message = std::string("no display (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
  // SDL falls back to drivers that draw nowhere when there is no display; only someone who
  // asked for one by name (tests, benchmarks) gets it.
  const std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    message = "no display to open a window on (only SDL's " + std::string(driver) + " driver); run with --headless";
    return nullptr;
  }
  if (driver == "x11") routeX11Errors();
  std::unique_ptr<Screen> s(new Screen);
  if (scale <= 0) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
      // Leave room for the window's frame and title bar (about 64 pixels).
      scale = fittingScale(usable.w, usable.h - 64);
    } else {
      scale = 1;
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  s->fullscreen_ = fullscreen;
  s->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShownWidth * scale,
                                kShownHeight * scale, flags);
  if (!s->window_) {
    message = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(s->window_, kShownWidth / 2, kShownHeight / 2);
  // No vsync: presenting must never hold the program's thread for a frame.
  s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (s->renderer_ && drawnByProcessor(s->renderer_)) {
    SDL_DestroyRenderer(s->renderer_);
    s->renderer_ = nullptr;
  }
  if (!s->renderer_) {
    // Straight to the window's pixels, not through another OpenGL drawn by the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
    s->byProcessor_ = true;
  }
  for (Kept& k : s->kept_) {
    if (s->renderer_)
      k.texture = SDL_CreateTexture(s->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    pc::Frame::kWidth, pc::Frame::kHeight);
    if (!k.texture) {
      message = std::string("cannot draw in the window (") + SDL_GetError() + "); run with --headless";
      return nullptr;  // the destructor closes what was opened
    }
    SDL_SetTextureScaleMode(k.texture, SDL_ScaleModeNearest);
  }
  pc::Frame black;
  s->show(black);
  // Watched once the renderer is made (making one may create the X window again).
  watchX11Window(s->window_);
  // The processor scales and the display server is waited for: off the program's thread.
  if (s->byProcessor_) s->presenter_ = X11Presenter::open(s->window_);
  return s;
}

Screen::~Screen() {
  presenter_.reset();
  for (Kept& k : kept_) {
    if (k.shown) SDL_DestroyTexture(k.shown);
    if (k.texture) SDL_DestroyTexture(k.texture);
  }
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  settleX11Window();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Screen::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Screen::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redraw();
}

int Screen::eventFd() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display)
    return ConnectionNumber(info.info.x11.display);
#endif
  return -1;
}

int Screen::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

void Screen::show(const pc::Frame& frame, std::uint64_t key) {
  if (presenter_) return presenter_->show(frame, key);
  // The kept picture that is not on the screen makes room, unless this one is the same.
  int slot = 1 - current_;
  for (int i = 0; i < 2; ++i)
    if (kept_[static_cast<std::size_t>(i)].valid && kept_[static_cast<std::size_t>(i)].key == key) slot = i;
  Kept& k = kept_[static_cast<std::size_t>(slot)];
  k.frame = frame;
  k.key = key;
  k.valid = true;
  k.shownW = k.shownH = 0;  // to be scaled again
  // The frame's 0x00RRGGBB pixels are ARGB8888 with the alpha ignored.
  if (!byProcessor_) SDL_UpdateTexture(k.texture, nullptr, frame.pixels.data(), pc::Frame::kWidth * 4);
  current_ = slot;
  redraw();
}

bool Screen::showKept(std::uint64_t key) {
  if (presenter_) return presenter_->showKept(key);
  for (int i = 0; i < 2; ++i) {
    if (!kept_[static_cast<std::size_t>(i)].valid || kept_[static_cast<std::size_t>(i)].key != key) continue;
    current_ = i;
    redraw();
    return true;
  }
  return false;
}

void Screen::drawByProcessor(Kept& k, const Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  if (!k.shown || k.shownW != r.w || k.shownH != r.h) {
    // (Re)scaled only when the picture or the window's size is new.
    int w = 0, h = 0;
    if (k.shown) SDL_QueryTexture(k.shown, nullptr, nullptr, &w, &h);
    bool newTexture = false;
    if (!k.shown || w != r.w || h != r.h) {
      if (k.shown) SDL_DestroyTexture(k.shown);
      k.shown = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, r.w, r.h);
      newTexture = true;
    }
    if (!k.shown) return;
    const bool sameSize = k.scaledW == r.w && k.scaledH == r.h;
    k.scaled.resize(static_cast<std::size_t>(r.w) * static_cast<std::size_t>(r.h));
    LineRange lines = sharpScale(k.frame, r.w, r.h, reinterpret_cast<std::uint8_t*>(k.scaled.data()), r.w * 4,
                                 sameSize ? &k.scaledFrom : nullptr);
    k.scaledFrom = k.frame;
    k.scaledW = r.w;
    k.scaledH = r.h;
    if (newTexture) lines = {0, r.h};
    if (lines.first < lines.last) {
      const SDL_Rect band{0, lines.first, r.w, lines.last - lines.first};
      SDL_UpdateTexture(k.shown, &band, k.scaled.data() + static_cast<std::ptrdiff_t>(lines.first) * r.w, r.w * 4);
    }
    k.shownW = r.w;
    k.shownH = r.h;
  }
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(renderer_, k.shown, nullptr, &dst);
}

bool Screen::ensurePrescaled(int outputWidth, int outputHeight) {
  const int kx = std::max(1, (outputWidth + pc::Frame::kWidth - 1) / pc::Frame::kWidth);
  const int ky = std::max(1, (outputHeight + pc::Frame::kHeight - 1) / pc::Frame::kHeight);
  if (prescaled_ && kx == prescaleX_ && ky == prescaleY_) return true;
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pc::Frame::kWidth * kx,
                                 pc::Frame::kHeight * ky);
  prescaleX_ = prescaled_ ? kx : 0;
  prescaleY_ = prescaled_ ? ky : 0;
  if (prescaled_) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  return prescaled_ != nullptr;
}

void Screen::redraw() {
  if (presenter_) return presenter_->redraw();
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = letterbox(w, h);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  Kept& k = kept_[static_cast<std::size_t>(current_)];
  if (byProcessor_) {
    SDL_RenderClear(renderer_);
    drawByProcessor(k, r);
  } else if (ensurePrescaled(r.w, r.h) && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, k.texture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, prescaled_, nullptr, &dst);
  } else {
    // No render targets: nearest neighbour straight to the window.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, k.texture, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace host
