// The interactive front end: an SDL window with real sound out and in.
//
// Virtual time is paced by the audio clock: whenever time advances, the host sleeps while the
// sound already written runs ahead of what the card is playing by more than the target (one
// device buffer and a margin of 2 ms that grows on a busy machine), so sound is never late,
// a key reaches the program within about a millisecond, and a program that busy-waits for a
// key sleeps nearly all the time. A no-op
// timer 2 ms of virtual time after the last advance keeps every advance short enough for that.
// A program blocked on a key in silence sleeps on the display connection instead (host/README.md).
//
// The class is one; its parts live apart: window.cpp (start, end, the run's course),
// window_pacing.cpp (pacing against the card, idle waits, the real-time guard), window_keys.cpp
// (window events and the keys handed to the machine) and window_picture.cpp (the picture).
#pragma once

#include <SDL_events.h>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/key_queue.h"
#include "host/key_script.h"
#include "host/options.h"
#include "host/sdl_audio_in.h"
#include "host/sdl_audio_out.h"
#include "host/sdl_keys.h"
#include "host/sdl_screen.h"
#include "pc/sound/audio.h"
#include "pc/pc.h"

namespace host {

// Frames at the host rate in `ns` of time, without overflow.
inline std::int64_t framesFor(pc::Nanos ns) {
  return ns / pc::kNsPerSecond * pc::kHostRateHz + ns % pc::kNsPerSecond * pc::kHostRateHz / pc::kNsPerSecond;
}

// Sound files the runner opened for --audio-out and --audio-in: the window records its mix
// into the first as well and takes the second instead of the microphone.
struct WindowAudio {
  pc::AudioSink* record = nullptr;
  pc::AudioSource* input = nullptr;
  int deviceFrames = AudioOut::kDefaultDeviceFrames;
};

class WindowHost : public pc::Host {
 public:
  // 2 ms of virtual time between pacing checks: 96 frames at 48 kHz.
  static constexpr pc::Nanos kPacingStepNs = 2 * pc::kNsPerMs;
  // The board may hand over its mix a little late (its resampler's delay); only a larger
  // shortfall is filled with silence, so that a machine without sound is still paced.
  static constexpr std::int64_t kBoardLagFrames = 480;  // 10 ms
  // The pacing margin over one device buffer: 2 ms (the program wakes every millisecond and
  // runs on in steps of up to 2 ms), 6 ms while the machine starts, at most 30 ms.
  static constexpr std::int64_t kMinMarginFrames = 96;
  static constexpr std::int64_t kStartMarginFrames = 288;
  static constexpr std::int64_t kMaxMarginFrames = 1440;
  // A draw is made only when the sound runs ahead of the card by what the worst recent draw
  // took, up to 25 ms (a display server starved by a parallel build answers that slowly).
  static constexpr std::int64_t kMaxPresentCostFrames = 1200;
  // A program blocked on a key after 100 ms of silence waits on the display connection, at
  // most this long at a time.
  static constexpr std::int64_t kIdleAfterSilentFrames = 4'800;
  static constexpr std::int64_t kIdleWaitMs = 200;
  // How much further a program may run ahead with the board silent before it sleeps (2 ms).
  static constexpr std::int64_t kSilentSlackFrames = 96;

  WindowHost(pc::Pc& pc, KeyScript script, std::string title, std::unique_ptr<Screen> screen,
             std::unique_ptr<AudioOut> out, std::unique_ptr<AudioIn> in, const WindowAudio& files);
  // The machine must outlive the host: the host detaches its sound from the board here.
  ~WindowHost() override;

  void timeAdvanced(pc::Pc& pc) override;
  void keyboardPolled(pc::Pc& pc) override;
  void keyboardEmpty(pc::Pc&) override {}
  void programStarted(std::string_view name) override;
  void programEnded() override;
  void programFailed(int exitCode) override;
  // How often a failed program's screen was held until a key (for the tests).
  int failuresHeld() const { return failuresHeld_; }
  KeyScript& script() { return script_; }
  // The title the window shows now.
  const std::string& shownTitle() const { return shownTitle_; }

  AudioOut& audioOut() { return *out_; }
  // The longest the screen took to draw, for the benchmarks.
  std::int64_t longestPresentNs() const { return longestPresentNs_; }
  // The pacing margin in force now, in frames at 48 kHz.
  std::int64_t marginFrames() const { return marginFrames_; }
  // Wall-clock time at which the last key from the host went into the keyboard controller.
  std::int64_t lastKeyHandedNs() const { return lastKeyHandedNs_; }

 private:
  // The board's mix goes to the sound card and, when recording, to the file too.
  class MixTee : public pc::AudioSink {
   public:
    MixTee(AudioOut& out, pc::AudioSink* record) : out_(out), record_(record) {}
    void write(const float* samples, std::size_t count) override {
      out_.write(samples, count);
      if (record_) record_->write(samples, count);
    }

   private:
    AudioOut& out_;
    pc::AudioSink* record_;
  };
  struct PendingKey {
    SDL_Scancode scancode;
    pc::Key fallback;
    std::int64_t sinceNs;
  };

  void armPacingTimer();
  void checkClosed();
  // Shows the screen and serves the window, the machine standing still, until a key or close.
  void waitForHostKey();
  void keepPace();
  // How far the sound may run ahead of the card: one device buffer and a margin.
  std::int64_t targetFrames();
  void pumpEvents();
  // Waiting for a key in silence: the thread may sleep until an event or the next blink.
  // Nothing sounds, nor will as time goes on, and nothing has sounded for 100 ms.
  bool boardSilent() const;
  bool mayWaitIdle();
  void waitIdle();
  // Sleeps until an event comes (true) or `timeoutMs` has passed (false).
  bool waitForEvents(int timeoutMs);
  static int wakeOnEvent(void* self, SDL_Event* event);
  void guardRealtime();
  // The program's thread sleeps in an idle wait (on) or has woken from it (off).
  void guardIdle(bool on);
  void yielded(std::int64_t nowNs);
  void handleEvent(const SDL_Event& e);
  void keyDown(const SDL_KeyboardEvent& e);
  void text(const char* utf8);
  void resolvePending();
  // Hands the next queued key to the keyboard controller; true when one went in.
  bool handOverKey();
  void pauseMachine();
  // A new picture is waiting to be drawn (looked at once a display frame).
  bool pictureDue();
  // What the screen shows now: its contents and its blink state.
  std::uint64_t pictureKey() const;
  void present();
  void printScreen();
  void updateTitle();

  pc::Pc& pc_;
  KeyScript script_;
  std::string title_;
  std::vector<std::string> running_;  // programs started on the machine, the innermost last
  std::string shownTitle_;
  std::string holdNote_;  // the title's note while a failed program's screen is held
  int failuresHeld_ = 0;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<AudioOut> out_;
  std::unique_ptr<AudioIn> in_;
  MixTee tee_;
  pc::Machine::TimerId pacingTimer_ = 0;
  pc::Nanos startedAt_ = 0;  // virtual time when the sound was attached
  std::int64_t marginFrames_ = 0;
  std::uint64_t underrunsSeen_ = 0;
  std::int64_t marginChangedNs_ = 0;

  KeyQueue keys_;
  std::optional<PendingKey> pending_;
  Typematic typematic_;
  bool russian_ = false;
  bool closed_ = false;
  bool paused_ = false;
  bool pauseEnds_ = false;
  std::int64_t lastKeyHandedNs_ = 0;

  std::int64_t lastPumpNs_ = 0;
  // After a pacing decision that found the sound not far enough ahead to sleep: advances up to
  // this virtual time, within this wall time, need no decision of their own.
  pc::Nanos quietUntilVirtual_ = 0;
  std::int64_t quietUntilNs_ = 0;
  std::int64_t lastKeyDownNs_ = 0;
  std::int64_t lastCheckNs_ = 0;
  std::int64_t waitingSinceNs_ = 0;
  bool pictureWaiting_ = false;
  std::int64_t presentCostFrames_ = 240;  // 5 ms until measured: the first draws are the slowest
  std::int64_t longestPresentNs_ = 0;
  std::int64_t presentEveryNs_ = 0;
  std::uint64_t shownVersion_ = 0;
  bool shownOnce_ = false;
  bool redrawWanted_ = false;  // the window was exposed or resized
  bool idleSuspended_ = false;
  // Real-time scheduling of the program's thread, and its guard.
  static constexpr std::int64_t kRealtimeGuardMs = 50;
  bool realtime_ = false;
  pthread_t programThread_{};
  std::atomic<std::int64_t> lastYieldNs_{0};
  std::atomic<bool> demoted_{false};
  std::thread guard_;
  std::mutex guardLock_;
  std::condition_variable guardWake_;
  bool guardStop_ = false;
  bool guardIdle_ = false;                // the program sleeps in an idle wait: nothing to guard, the guard sleeps too
  int wakeFd_ = -1;                       // an eventfd written when an event comes while idle waits
  std::atomic<bool> idleWaiting_{false};  // under-runs are not counted while idle waits let the card run dry
  pc::Frame frame_;
};

// Opens the window and the sound devices for `pc`. nullptr and a one-line message when there
// is no display. Without a sound device it runs silent and says so on standard error; without
// a capture device the board's input reads silence, also said once.
std::unique_ptr<WindowHost> makeWindowHost(pc::Pc& pc, const Options& options, KeyScript script,
                                           const std::string& title, std::string& error, const WindowAudio& files = {});

}  // namespace host
