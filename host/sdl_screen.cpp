#include "host/sdl_screen.h"

#include <SDL.h>

#include <algorithm>
#include <memory>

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

int fittingScale(int width, int height) {
  return std::max(1, std::min(width / kShownWidth, height / kShownHeight));
}

std::unique_ptr<Screen> Screen::open(const std::string& title, int scale, bool fullscreen, std::string& message) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    message = std::string("no display (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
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
  s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!s->renderer_) s->renderer_ = SDL_CreateRenderer(s->window_, -1, SDL_RENDERER_SOFTWARE);
  if (s->renderer_)
    s->frame_ = SDL_CreateTexture(s->renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                  pc::Frame::kWidth, pc::Frame::kHeight);
  if (!s->frame_) {
    message = std::string("cannot draw in the window (") + SDL_GetError() + "); run with --headless";
    return nullptr;  // the destructor closes what was opened
  }
  SDL_SetTextureScaleMode(s->frame_, SDL_ScaleModeNearest);
  pc::Frame black;
  s->show(black);
  return s;
}

Screen::~Screen() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Screen::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void Screen::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  redraw();
}

std::uint32_t Screen::windowId() const { return SDL_GetWindowID(window_); }

int Screen::refreshHz() const {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

void Screen::show(const pc::Frame& frame) {
  // The frame's 0x00RRGGBB pixels are ARGB8888 with the alpha ignored.
  SDL_UpdateTexture(frame_, nullptr, frame.pixels.data(), pc::Frame::kWidth * 4);
  redraw();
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
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const Rect r = letterbox(w, h);
  const SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (ensurePrescaled(r.w, r.h) && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, prescaled_, nullptr, &dst);
  } else {
    // No render targets: nearest neighbour straight to the window.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace host
