// The window's pacing: virtual time held against the sound card, the idle waits of a program
// that waits, and the guard that keeps a busy program from holding a core at real-time priority.
#include <SDL.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>

#include "host/window.h"

namespace host {

namespace {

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

void WindowHost::armPacingTimer() { pc_.machine.armTimer(pacingTimer_, pc_.now() + kPacingStepNs); }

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

}  // namespace host
