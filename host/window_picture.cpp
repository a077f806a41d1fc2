// The window's picture: when a new one is due, drawing it, and Print Screen.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "host/screenshot.h"
#include "host/window.h"

namespace host {

std::uint64_t WindowHost::pictureKey() const {
  return pc_.video.contentVersion() ^ (static_cast<std::uint64_t>(pc_.video.blinkState()) * 0x9E3779B97F4A7C15ull);
}

bool WindowHost::pictureDue() {
  if (pictureWaiting_) return true;
  const std::int64_t now = steadyNowNs();
  if (now - lastCheckNs_ < presentEveryNs_) return false;  // looked at once a display frame
  lastCheckNs_ = now;
  if (!redrawWanted_ && shownOnce_ && pictureKey() == shownVersion_) return false;
  pictureWaiting_ = true;
  waitingSinceNs_ = now;
  return true;
}

void WindowHost::present() {
  const std::int64_t start = steadyNowNs();
  const std::uint64_t version = pictureKey();
  if (shownOnce_ && version == shownVersion_) {
    screen_->redraw();
  } else if (!screen_->showKept(version)) {  // a blink back to a picture shown before
    pc_.video.render(frame_);
    screen_->show(frame_, version);
  }
  shownVersion_ = version;
  shownOnce_ = true;
  redrawWanted_ = false;
  pictureWaiting_ = false;
  const std::int64_t end = steadyNowNs();
  // What drawing costs here, so that the program runs that much further ahead first.
  const std::int64_t cost = framesFor(end - start);
  longestPresentNs_ = std::max(longestPresentNs_, end - start);
  // The worst recent draw, forgotten slowly (a 32nd each draw): one slow draw on a busy
  // machine is likely to be followed by more.
  presentCostFrames_ =
      std::min<std::int64_t>(std::max(cost + 1, presentCostFrames_ - presentCostFrames_ / 32), kMaxPresentCostFrames);
}

void WindowHost::printScreen() {
  namespace fs = std::filesystem;
  const fs::path dir = pc_.config().workDir;
  for (int n = 1; n <= 999; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "shot%03d.png", n);
    const fs::path file = dir / name;
    std::error_code ec;
    if (fs::exists(file, ec)) continue;
    const std::string msg = writeShot(pc_, file.string());
    if (!msg.empty())
      std::fprintf(stderr, "%s: %s\n", file.string().c_str(), msg.c_str());
    else
      std::fprintf(stderr, "screen saved in %s\n", file.string().c_str());
    return;
  }
  std::fprintf(stderr, "no free name for a screenshot (shot001.png .. shot999.png are taken)\n");
}

}  // namespace host
