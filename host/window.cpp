#include "host/window.h"

#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "host/screenshot.h"
#include "host/x11_window_watch.h"
#include "pc/cp866.h"

namespace host {

namespace {

std::int64_t framesFor(pc::Nanos ns) {
  return ns / pc::kNsPerSecond * pc::kHostRateHz + ns % pc::kNsPerSecond * pc::kHostRateHz / pc::kNsPerSecond;
}

// A printable key-down waits this long for the text event that tells what it types.
constexpr std::int64_t kTextWaitNs = 40 * pc::kNsPerMs;
// Window events are looked at every millisecond while someone plays (a key in the last 5 s),
// every 2 ms otherwise: looking costs a round trip to the display, and a waiting program
// should cost almost nothing.
constexpr std::int64_t kPumpWhilePlayingNs = 1 * pc::kNsPerMs;
constexpr std::int64_t kPumpWhileIdleNs = 2 * pc::kNsPerMs;
constexpr std::int64_t kPlayingForNs = 5 * pc::kNsPerSecond;
// How long the wall clock may run between two pacing decisions of a program that polls.
constexpr std::int64_t kQuietWallNs = 250 * pc::kNsPerUs;

// Whole milliseconds of virtual time left in the delay the program waits in (0: none).
std::int64_t delayLeftMs(const pc::Pc& pc) {
  const pc::Nanos until = pc.waitingUntil();
  return until > pc.now() ? (until - pc.now()) / pc::kNsPerMs : 0;
}

}  // namespace

WindowHost::WindowHost(pc::Pc& pc, KeyScript script, std::string title, std::unique_ptr<Screen> screen,
                       std::unique_ptr<AudioOut> out, std::unique_ptr<AudioIn> in, const WindowAudio& files)
    : pc_(pc),
      script_(std::move(script)),
      title_(std::move(title)),
      screen_(std::move(screen)),
      out_(std::move(out)),
      in_(std::move(in)),
      tee_(*out_, files.record) {
  // Keep one device buffer and 2 ms more queued: the card's next callback always finds a full
  // buffer, and the program refills within the 1 ms it sleeps at most.
  marginFrames_ = kStartMarginFrames;
  startedAt_ = pc.now();
  // The program's thread makes the sound: it asks for real-time scheduling, so that a busy
  // machine (a parallel build) cannot keep it from refilling the card in time; where that is
  // not permitted, for a higher ordinary priority; refused, it goes on quietly.
  realtime_ = raiseThreadPriority(1);
  if (realtime_) {
    // A program that computes for long without yielding must not hold a core at real-time
    // priority: a guard a rank above drops it to ordinary scheduling after 50 ms without a
    // yield, and the next yield takes real time again.
    programThread_ = pthread_self();
    lastYieldNs_.store(steadyNowNs());
    guard_ = std::thread([this] { guardRealtime(); });
  }
  pc.board.setAudioSink(&tee_);
  // The card starts with a cushion of silence as deep as the target, so that the program's
  // first steps (its start-up, the first pictures) cannot leave it without sound.
  out_->writeSilence(static_cast<std::size_t>((out_->silent() ? 0 : out_->deviceFrames()) + marginFrames_));
  if (files.input)
    pc.board.setAudioSource(files.input);
  else
    pc.board.setAudioSource(in_.get());
  presentEveryNs_ = pc::kNsPerSecond / (screen_ ? screen_->refreshHz() : 60);
  updateTitle();
  pacingTimer_ = pc.machine.addTimer([] {});
  armPacingTimer();
  wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  SDL_AddEventWatch(&WindowHost::wakeOnEvent, this);
}

void WindowHost::guardRealtime() {
  raiseThreadPriority(3);
  std::unique_lock<std::mutex> l(guardLock_);
  while (!guardStop_) {
    if (guardIdle_) {
      guardWake_.wait(l, [this] { return guardStop_ || !guardIdle_; });
      continue;
    }
    guardWake_.wait_for(l, std::chrono::milliseconds(kRealtimeGuardMs / 2));
    if (guardStop_ || guardIdle_) continue;
    if (!demoted_.load() && steadyNowNs() - lastYieldNs_.load() > kRealtimeGuardMs * pc::kNsPerMs) {
      sched_param ordinary{};
      if (pthread_setschedparam(programThread_, SCHED_OTHER, &ordinary) == 0) demoted_.store(true);
    }
  }
}

void WindowHost::guardIdle(bool on) {
  if (!guard_.joinable()) return;
  if (!on) lastYieldNs_.store(steadyNowNs());  // the wait was a yield: 50 ms count from its end
  {
    std::lock_guard<std::mutex> l(guardLock_);
    guardIdle_ = on;
  }
  if (!on) guardWake_.notify_one();
}

void WindowHost::yielded(std::int64_t nowNs) {
  lastYieldNs_.store(nowNs, std::memory_order_relaxed);
  if (demoted_.load(std::memory_order_relaxed)) {
    demoted_.store(false);
    raiseThreadPriority(1);
  }
}

WindowHost::~WindowHost() {
  if (guard_.joinable()) {
    {
      std::lock_guard<std::mutex> l(guardLock_);
      guardStop_ = true;
    }
    guardWake_.notify_one();
    guard_.join();
  }
  SDL_DelEventWatch(&WindowHost::wakeOnEvent, this);
  if (wakeFd_ >= 0) ::close(wakeFd_);
  pc_.machine.disarmTimer(pacingTimer_);
  pc_.board.setAudioSink(nullptr);
  pc_.board.setAudioSource(nullptr);
}

void WindowHost::armPacingTimer() { pc_.machine.armTimer(pacingTimer_, pc_.now() + kPacingStepNs); }

void WindowHost::checkClosed() {
  if (closed_) pc_.endRun(0, "window closed");
}

void WindowHost::timeAdvanced(pc::Pc&) {
  const std::int64_t wall = steadyNowNs();
  if (realtime_) yielded(wall);
  // Pushed back at every advance, the timer fires only when nothing else happened for 2 ms:
  // while the board plays, the machine sees exactly the events it sees without a window.
  armPacingTimer();
  // A program polling the keys in a loop comes here every 20 us of virtual time, 50,000 times
  // a second: between two pacing decisions most of those visits have nothing to decide.
  if (pc_.now() < quietUntilVirtual_ && wall < quietUntilNs_) return;
  quietUntilVirtual_ = 0;
  checkClosed();
  keepPace();
  checkClosed();
  handOverKey();
  // A program that never runs ahead of the card (it computes for long) still gets its screen
  // drawn, a few times a second.
  if (pictureDue() && steadyNowNs() - waitingSinceNs_ > 10 * presentEveryNs_) present();
}

void WindowHost::keyboardPolled(pc::Pc& pc) {
  checkClosed();
  script_.poll(pc);
  handOverKey();
}

std::int64_t WindowHost::targetFrames() {
  // The margin grows by 3 ms at each under-run (a busy machine keeps the program from running
  // for a few milliseconds now and then) and shrinks by 0.5 ms after each 5 s without one, so
  // that the delay is as small as this machine allows.
  const std::uint64_t underruns = out_->queue().underruns();
  const std::int64_t now = steadyNowNs();
  if (underruns != underrunsSeen_) {
    underrunsSeen_ = underruns;
    marginFrames_ = std::min(marginFrames_ + 144, kMaxMarginFrames);
    marginChangedNs_ = now;
  } else if (now - marginChangedNs_ >= 5 * pc::kNsPerSecond) {
    marginFrames_ = std::max(marginFrames_ - 24, kMinMarginFrames);
    marginChangedNs_ = now;
  }
  return (out_->silent() ? 0 : out_->deviceFrames()) + marginFrames_;
}

void WindowHost::keepPace() {
  // A board that writes nothing (or much less than time passed) still has the clock kept.
  const std::int64_t expected = framesFor(pc_.now() - startedAt_);
  const auto written = static_cast<std::int64_t>(out_->framesWritten());
  if (written + kBoardLagFrames < expected)
    out_->writeSilence(static_cast<std::size_t>(expected - kBoardLagFrames - written));

  for (;;) {
    const std::int64_t now = steadyNowNs();
    const std::int64_t pumpEvery = now - lastKeyDownNs_ < kPlayingForNs ? kPumpWhilePlayingNs : kPumpWhileIdleNs;
    if (now - lastPumpNs_ >= pumpEvery) pumpEvents();
    if (closed_) return;
    // A key that just came goes to the program now, not after the wait: it is what the user
    // waits to hear.
    if (handOverKey()) return;
    const std::int64_t excess = out_->aheadFrames() - targetFrames();
    // Drawing takes a millisecond or two: done here, out of the time the program is ahead,
    // after running that much further ahead, it never makes the sound late.
    const bool draw = pictureDue();
    if (draw && excess > presentCostFrames_) {
      present();
      continue;
    }
    // With the board silent for a while a program may run 2 ms further ahead before it sleeps:
    // a program polling the keys in a loop then sleeps 500 times a second, not once a poll.
    // (A key's sound waits at most those 2 ms longer; while the board sounds, no slack.)
    const std::int64_t slack = boardSilent() ? kSilentSlackFrames : 0;
    if (const std::int64_t room = (draw ? presentCostFrames_ : 0) + slack - excess; room >= 0) {
      // Not ahead enough to sleep: the next decision is due once the program has run `room`
      // frames further (at most 2 ms), or after 0.25 ms of the wall clock (keys, events).
      quietUntilVirtual_ =
          pc_.now() + std::min<std::int64_t>(room, kSilentSlackFrames) * pc::kNsPerSecond / pc::kHostRateHz;
      quietUntilNs_ = now + kQuietWallNs;
      return;
    }
    if (mayWaitIdle()) {
      waitIdle();
      return;
    }
    if (idleSuspended_) {
      // Back to sound: the ring is filled up to the target again, under-runs count.
      out_->queue().setSuspended(false);
      idleSuspended_ = false;
    }
    // Sleep until the card has played the excess, but wake at least every 1 or 2 ms to
    // look at the keys. (SDL's event wait is no help: without a focused window it polls in
    // whole milliseconds and oversleeps.)
    const std::int64_t sleepNs = std::min(excess * pc::kNsPerSecond / pc::kHostRateHz, pumpEvery);
    std::this_thread::sleep_for(std::chrono::nanoseconds(sleepNs));
  }
}

bool WindowHost::boardSilent() const {
  // An output engine that runs (the period counter raising IRQ 7, and IRQ 7 served) or a
  // sounding loudspeaker will make sound as time goes on.
  const bool engineRuns = pc_.board.periodRunning() && (pc_.pic.mask() & (1u << pc::Board::kIrq)) == 0;
  return !engineRuns && pc_.speaker.soundingHz() <= 0 && out_->silentFrames() >= kIdleAfterSilentFrames;
}

bool WindowHost::mayWaitIdle() {
  // A key handed over but not yet taken by the program (it waits in the controller or the
  // BIOS buffer for the program's next look) is as good as a key to come.
  // A program in a delay loop (a spinner between key polls, a title that stays up) waits as a
  // program blocked on a key does, up to the delay's end.
  const bool waiting = pc_.blockedOnKey() || delayLeftMs(pc_) > 0;
  return waiting && !paused_ && keys_.empty() && !pending_ && !typematic_.holding() && !pc_.keyboard.controllerFull() &&
         pc_.keyboardBios.bufferEmpty() && boardSilent() && script_.spent(pc_.now());
}

void WindowHost::waitIdle() {
  // The program waits for a key (or in a delay) and nothing sounds: instead of waking every
  // millisecond or two, wait on the display connection until an event comes, the screen's next
  // blink or the delay's end is due or, at the latest, 200 ms have passed. The card plays
  // nothing meanwhile; that is no under-run. The time slept is not made up by queueing silence
  // for it (that would only delay the next sound): the silence the machine makes for it is
  // skipped.
  const std::int64_t queued = std::max<std::int64_t>(0, out_->aheadFrames());
  out_->queue().setSuspended(true);
  idleSuspended_ = true;
  std::int64_t waitMs = kIdleWaitMs;
  if (const pc::Nanos blink = pc_.video.nextBlinkNs(); blink >= 0)
    waitMs = std::clamp<std::int64_t>((blink - pc_.now()) / pc::kNsPerMs + 1, 1, kIdleWaitMs);
  // A delay's end is not overslept (rounded down; the last fraction is paced as usual).
  if (!pc_.blockedOnKey()) waitMs = std::clamp<std::int64_t>(delayLeftMs(pc_), 1, waitMs);
  const std::int64_t start = steadyNowNs();
  // Nothing has sounded for 100 ms, so what is queued (at most 30 ms) is silence: the card's
  // thread is held at once and the queue dropped. The card does not wake for buffers of
  // nothing, and a key that ends the wait finds the queue empty: its sound goes out with the
  // next buffer.
  guardIdle(true);
  out_->holdCard(true);
  out_->dropQueued();
  waitForEvents(static_cast<int>(waitMs));
  out_->holdCard(false);
  guardIdle(false);
  pumpEvents();
  const std::int64_t slept = framesFor(steadyNowNs() - start);
  if (slept > queued) out_->skipSilence(static_cast<std::size_t>(slept - queued));
}

bool WindowHost::waitForEvents(int timeoutMs) {
  // Events added by other threads (SDL_PushEvent) wake the wait through wakeFd_; events from
  // the display through its connection. SDL's own event wait can miss a push that comes just
  // as it starts waiting, and sleeps out its time then.
  idleWaiting_.store(true);
  SDL_PumpEvents();
  bool came = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  if (!came) {
    const int displayFd = screen_->eventFd();
    if (displayFd >= 0 && wakeFd_ >= 0) {
      pollfd fds[2] = {{displayFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
      came = ::poll(fds, 2, timeoutMs) > 0;
    } else {
      came = SDL_WaitEventTimeout(nullptr, timeoutMs) != 0;
    }
  }
  idleWaiting_.store(false);
  if (wakeFd_ >= 0) {
    std::uint64_t n = 0;
    [[maybe_unused]] const auto got = ::read(wakeFd_, &n, sizeof n);
  }
  return came;
}

int WindowHost::wakeOnEvent(void* self, SDL_Event*) {
  auto* host = static_cast<WindowHost*>(self);
  if (host->idleWaiting_.load() && host->wakeFd_ >= 0) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto put = ::write(host->wakeFd_, &one, sizeof one);
  }
  return 1;
}

void WindowHost::pumpEvents() {
  lastPumpNs_ = steadyNowNs();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (x11WindowGone()) closed_ = true;  // destroyed from outside: a close like any other
  if (pending_ && steadyNowNs() - pending_->sinceNs >= kTextWaitNs) resolvePending();
}

void WindowHost::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_SYSWMEVENT:
      if (isX11WindowDestroyed(e)) closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        closed_ = true;
      else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redrawWanted_ = true;  // drawn in the program's slack, like every other picture
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        typematic_.releaseAll();  // the key-up will go to another window
      break;
    case SDL_KEYDOWN:
      resolvePending();
      keyDown(e.key);
      break;
    case SDL_KEYUP:
      resolvePending();
      typematic_.release(e.key.keysym.scancode);
      break;
    case SDL_TEXTINPUT: text(e.text.text); break;
    default: break;
  }
}

void WindowHost::keyDown(const SDL_KeyboardEvent& e) {
  if (e.repeat) return;  // the PC keyboard's own repeat runs on virtual time (Typematic)
  lastKeyDownNs_ = steadyNowNs();
  const SDL_Scancode sc = e.keysym.scancode;
  const KeyDown d = translateKeyDown(sc, e.keysym.mod, russian_);
  using K = KeyDown::Kind;
  switch (d.kind) {
    case K::Ignore: return;
    case K::ToggleFullscreen: screen_->toggleFullscreen(); return;
    case K::ToggleLayout:
      russian_ = !russian_;
      updateTitle();
      return;
    case K::PrintScreen: printScreen(); return;
    case K::Pause:
      if (!paused_) keys_.push({{}, true});
      return;
    case K::Deliver:
      if (paused_) {
        pauseEnds_ = true;  // the key that ends a pause is not typed
        return;
      }
      keys_.push({d.key});
      typematic_.press(sc, d.key, pc_.now());
      return;
    case K::AwaitText:
      if (paused_) {
        pauseEnds_ = true;
        return;
      }
      pending_ = PendingKey{sc, d.key, steadyNowNs()};
      return;
  }
}

void WindowHost::text(const char* utf8) {
  if (paused_) return;
  const auto typed = translateText(utf8, russian_);
  if (pending_) {
    // Keep the key-down's scan code when it types the same character (the keypad's digits
    // are other keys than the top row's).
    pc::Key k = pending_->fallback;
    if (typed && typed->ch != k.ch) k = *typed;
    keys_.push({k});
    typematic_.press(pending_->scancode, k, pc_.now());
    pending_.reset();
    return;
  }
  // Text with no key-down before it (an input method): each character as its keystroke.
  const std::string cp = pc::utf8ToCp866(utf8);
  for (char c : cp)
    if (const auto k = pc::keyForCharacter(static_cast<std::uint8_t>(c))) keys_.push({*k});
}

void WindowHost::resolvePending() {
  if (!pending_) return;
  keys_.push({pending_->fallback});
  typematic_.press(pending_->scancode, pending_->fallback, pc_.now());
  pending_.reset();
}

bool WindowHost::handOverKey() {
  for (;;) {
    switch (keys_.handOver(pc_, paused_, typematic_)) {
      case KeyQueue::Handed::Key: lastKeyHandedNs_ = steadyNowNs(); return true;  // one key per callback
      case KeyQueue::Handed::Pause: pauseMachine(); continue;
      case KeyQueue::Handed::None: return false;
    }
  }
}

void WindowHost::waitForHostKey() {
  while (!pauseEnds_ && !closed_) {
    pumpEvents();
    if (pictureDue()) present();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void WindowHost::programFailed(int exitCode) {
  ++failuresHeld_;
  holdNote_ = " \xE2\x80\x94 ended with exit code " + std::to_string(exitCode) + ", any key goes on";
  paused_ = true;  // the key that ends the hold is not typed
  pauseEnds_ = false;
  typematic_.releaseAll();
  out_->queue().setSuspended(true);
  updateTitle();
  present();
  waitForHostKey();  // a closed window ends the run at the next yield, as it always does
  paused_ = false;
  holdNote_.clear();
  out_->queue().setSuspended(false);
  updateTitle();
}

void WindowHost::pauseMachine() {
  paused_ = true;
  pauseEnds_ = false;
  typematic_.releaseAll();
  out_->queue().setSuspended(true);
  updateTitle();
  waitForHostKey();
  paused_ = false;
  out_->queue().setSuspended(false);
  updateTitle();
  // Virtual time stood still while the card played the ring dry; the program now refills it
  // up to the target and goes on from there.
  checkClosed();
}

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

void WindowHost::programStarted(std::string_view name) {
  running_.emplace_back(name);
  updateTitle();
}

void WindowHost::programEnded() {
  if (!running_.empty()) running_.pop_back();
  updateTitle();
}

void WindowHost::updateTitle() {
  std::string t = running_.empty() ? title_ : running_.back();
  if (russian_) t += " \xE2\x80\x94 Russian letters (F12 for Latin)";
  if (!holdNote_.empty())
    t += holdNote_;
  else if (paused_)
    t += " \xE2\x80\x94 paused, any key goes on";
  screen_->setTitle(t);
  shownTitle_ = t;
}

std::unique_ptr<WindowHost> makeWindowHost(pc::Pc& pc, const Options& options, KeyScript script,
                                           const std::string& title, std::string& error, const WindowAudio& files) {
  auto screen = Screen::open(title, options.scale, options.fullscreen, error);
  if (!screen) return nullptr;
  std::string message;
  auto out = AudioOut::open(files.deviceFrames, message);
  if (out->silent()) std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  std::unique_ptr<AudioIn> in;
  if (!files.input) {
    message.clear();
    in = AudioIn::open(message);
    if (!in) std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
  }
  return std::make_unique<WindowHost>(pc, std::move(script), title, std::move(screen), std::move(out), std::move(in),
                                      files);
}

}  // namespace host
