#include "web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <string>

#include "pc/cp866.h"
#include "web/browser.h"

namespace web {

namespace {

std::int64_t framesFor(pc::Nanos ns) {
  return ns / pc::kNsPerSecond * pc::kHostRateHz + ns % pc::kNsPerSecond * pc::kHostRateHz / pc::kNsPerSecond;
}

// Below this a sample is silence (half of a 16-bit step).
constexpr float kSilence = 1.0f / 65'536.0f;

// The code point as UTF-8 (what the shared key decisions read).
std::string utf8Of(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

}  // namespace

void rgbaOf(const pc::Frame& frame, std::vector<std::uint32_t>& out) {
  out.resize(frame.pixels.size());
  for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
    const std::uint32_t p = frame.pixels[i];
    out[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
  }
}

void WebHost::Sound::write(const float* samples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    silentFrames_ = (samples[i] > kSilence || samples[i] < -kSilence) ? 0 : silentFrames_ + 1;
    chunk_.push_back(samples[i]);
    if (chunk_.size() >= kChunkFrames) flush();
  }
  written_ += count;
}

void WebHost::Sound::writeSilence(std::size_t count) {
  static const std::vector<float> zeros(kChunkFrames, 0.0f);
  while (count > 0) {
    const std::size_t n = std::min(count, zeros.size());
    write(zeros.data(), n);
    count -= n;
  }
}

void WebHost::Sound::flush() {
  if (chunk_.empty()) return;
  webSoundWrite(chunk_.data(), chunk_.size());
  chunk_.clear();
}

float WebHost::Microphone::sampleAt(pc::Nanos t) {
  if (!asked_) {
    asked_ = true;
    webMicrophone();  // silence until the user allows it and the first frames come
  }
  return timeline.sampleAt(t);
}

WebHost::WebHost(pc::Pc& pc, host::KeyScript script) : pc_(pc), script_(std::move(script)) {
  startedAt_ = pc.now();
  pc.board.setAudioSink(&sound_);
  pc.board.setAudioSource(&capture_);
  sound_.writeSilence(static_cast<std::size_t>(kStartCushionFrames));
  sound_.flush();
  startedAt_ = pc.now() - static_cast<pc::Nanos>(kStartCushionFrames) * pc::kNsPerSecond / pc::kHostRateHz;
  pacingTimer_ = pc.machine.addTimer([] {});
  pc.machine.armTimer(pacingTimer_, pc.now() + kPacingStepNs);
  lastTurnMs_ = emscripten_get_now();
  targetChangedMs_ = lastTurnMs_;
  updateNote();
}

WebHost::~WebHost() {
  pc_.machine.disarmTimer(pacingTimer_);
  sound_.flush();
  webSoundSuspend(1);  // the run is over: the card plays out what it has, then nothing
  pc_.board.setAudioSink(nullptr);
  pc_.board.setAudioSource(nullptr);
}

void WebHost::timeAdvanced(pc::Pc&) {
  // Pushed back at every advance, the timer fires only when nothing else happened for 2 ms.
  pc_.machine.armTimer(pacingTimer_, pc_.now() + kPacingStepNs);
  keepPace();
  handOverKey();
}

void WebHost::keyboardPolled(pc::Pc& pc) {
  script_.poll(pc);
  handOverKey();
}

std::int64_t WebHost::targetFrames() {
  const std::uint32_t underruns = webSoundUnderruns();
  const double now = emscripten_get_now();
  if (underruns != underrunsSeen_) {
    underrunsSeen_ = underruns;
    targetFrames_ = std::min(targetFrames_ + 480, kMaxTargetFrames);
    targetChangedMs_ = now;
  } else if (now - targetChangedMs_ >= 5'000) {
    targetFrames_ = std::max(targetFrames_ - 48, kMinTargetFrames);
    targetChangedMs_ = now;
  }
  return targetFrames_;
}

void WebHost::sleep(double ms) {
  sound_.flush();
  webWait(ms);
  lastTurnMs_ = emscripten_get_now();
}

void WebHost::keepPace() {
  const std::int64_t expected = framesFor(pc_.now() - startedAt_);
  const auto written = static_cast<std::int64_t>(sound_.written());
  if (written + kBoardLagFrames < expected)
    sound_.writeSilence(static_cast<std::size_t>(expected - kBoardLagFrames - written));
  for (;;) {
    presentIfDue();
    if (handOverKey()) return;  // a key that just came goes to the program now
    const double ahead = static_cast<double>(sound_.written()) - webSoundPlayedFrames();
    const double excess = ahead - static_cast<double>(targetFrames());
    if (excess <= 0) {
      // Behind or just on target: run on, but let the page have its turn now and then.
      if (emscripten_get_now() - lastTurnMs_ > kMaxBusyMs) sleep(0);
      return;
    }
    if (settled()) {
      waitIdle();
      return;
    }
    webSoundSuspend(0);
    sleep(std::min(excess * 1000.0 / pc::kHostRateHz, 8.0));
  }
}

bool WebHost::settled() const {
  // The program waits in its key read with no key on its way and the script spent; no output
  // engine runs (the period counter raising IRQ 7, and IRQ 7 served), the loudspeaker is off,
  // and the last 100 ms were silence.
  const bool engineRuns = pc_.board.periodRunning() && (pc_.pic.mask() & (1u << pc::Board::kIrq)) == 0;
  const bool boardIdle = !engineRuns && pc_.speaker.soundingHz() <= 0;
  return pc_.blockedOnKey() && !paused_ && keys_.empty() && !typematic_.holding() && !pc_.keyboard.controllerFull() &&
         pc_.keyboardBios.bufferEmpty() && boardIdle && script_.spent(pc_.now()) &&
         sound_.silentFrames() >= kSettledAfterSilentFrames;
}

void WebHost::waitIdle() {
  // Nothing will sound until a key: sleep until one comes, the screen's next blink or 200 ms.
  // The worklet plays out what is queued and then nothing, which is no under-run; the card's
  // clock stands still meanwhile, so the time slept is not made up afterwards.
  webSoundSuspend(1);
  std::int64_t waitMs = kIdleWaitMs;
  if (const pc::Nanos blink = pc_.video.nextBlinkNs(); blink >= 0)
    waitMs = std::clamp<std::int64_t>((blink - pc_.now()) / pc::kNsPerMs + 1, 1, kIdleWaitMs);
  sleep(static_cast<double>(waitMs));
}

bool WebHost::handOverKey() {
  for (;;) {
    switch (keys_.handOver(pc_, paused_, typematic_)) {
      case host::KeyQueue::Handed::Key: return true;
      case host::KeyQueue::Handed::Pause: pauseMachine(); continue;
      case host::KeyQueue::Handed::None: return false;
    }
  }
}

void WebHost::keyDown(int scancode, int mod, std::uint32_t typed) {
  const auto sc = static_cast<SDL_Scancode>(scancode);
  const host::KeyDown d = host::translateKeyDown(sc, static_cast<std::uint16_t>(mod), russian_);
  using K = host::KeyDown::Kind;
  switch (d.kind) {
    case K::Ignore:
    case K::ToggleFullscreen:  // the page does it: the browser wants it done in the key's own event
    case K::PrintScreen:       // the page's own button saves a picture
      return;
    case K::ToggleLayout: toggleLayout(); return;
    case K::Pause:
      if (!paused_) keys_.push({{}, true});
      return;
    case K::Deliver:
    case K::AwaitText: {
      if (paused_) {
        pauseEnds_ = true;  // the key that ends a pause is not typed
        return;
      }
      // The browser tells what the key types in the key event itself: the character of the
      // user's layout where it has one (Cyrillic from a Russian layout), else the key's own.
      pc::Key k = d.key;
      if (d.kind == K::AwaitText && typed != 0) {
        const auto t = host::translateText(utf8Of(typed), russian_);
        if (t && t->ch != k.ch) k = *t;
      }
      keys_.push({k});
      typematic_.press(sc, k, pc_.now());
      return;
    }
  }
}

void WebHost::keyUp(int scancode) { typematic_.release(static_cast<SDL_Scancode>(scancode)); }

void WebHost::toggleLayout() {
  russian_ = !russian_;
  updateNote();
}

void WebHost::waitForHostKey() {
  while (!pauseEnds_) {
    presentIfDue(true);
    sleep(50);
  }
}

void WebHost::programFailed(int exitCode) {
  holdNote_ = " \xE2\x80\x94 ended with exit code " + std::to_string(exitCode) + ", any key goes on";
  paused_ = true;  // the key that ends the hold is not typed
  pauseEnds_ = false;
  typematic_.releaseAll();
  webSoundSuspend(1);
  updateNote();
  waitForHostKey();
  paused_ = false;
  holdNote_.clear();
  updateNote();
}

void WebHost::pauseMachine() {
  paused_ = true;
  pauseEnds_ = false;
  typematic_.releaseAll();
  webSoundSuspend(1);
  updateNote();
  waitForHostKey();
  paused_ = false;
  updateNote();
}

void WebHost::presentIfDue(bool force) {
  // Looked at once a display frame (60 Hz); drawn only when the picture changed.
  const double now = emscripten_get_now();
  if (!force && now - lastPresentMs_ < 1000.0 / 60) return;
  lastPresentMs_ = now;
  const std::uint64_t key = pc_.video.contentVersion() ^
                            (static_cast<std::uint64_t>(pc_.video.blinkState()) * 0x9E3779B97F4A7C15ull);
  if (shownOnce_ && key == shownKey_) return;
  shownKey_ = key;
  shownOnce_ = true;
  pc_.video.render(frame_);
  rgbaOf(frame_, rgba_);
  webPresent(rgba_.data());
}

void WebHost::programStarted(std::string_view name) {
  running_.emplace_back(name);
  updateNote();
}

void WebHost::programEnded() {
  if (!running_.empty()) running_.pop_back();
  updateNote();
}

void WebHost::updateNote() {
  std::string t = running_.empty() ? std::string() : running_.back();
  if (russian_) t += " \xE2\x80\x94 Russian letters (F12 for Latin)";
  if (!holdNote_.empty())
    t += holdNote_;
  else if (paused_)
    t += " \xE2\x80\x94 paused, any key goes on";
  webNote(t.c_str());
}

}  // namespace web
