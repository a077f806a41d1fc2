#include "host/window.h"

#include <SDL.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

namespace host {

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
