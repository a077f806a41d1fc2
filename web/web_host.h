// The browser front end: the machine on the page's thread, its picture in a canvas, its sound
// through an AudioWorklet, the microphone when a program captures, the keys of the page.
//
// The program runs on the page's own thread and gives the browser its turn at the machine's
// yield points (Asyncify: the wasm stack is put aside while the page handles its events, and
// taken up again), so the page is plain static files that any server can host, without the
// cross-origin isolation headers a worker thread with shared memory would need. Virtual time is
// paced, as in the window, against where the sound card really is: the worklet reports the
// frames it has played, and the program sleeps while what it wrote runs ahead of that by more
// than the target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/capture_timeline.h"
#include "host/key_queue.h"
#include "host/key_script.h"
#include "host/sdl_keys.h"
#include "pc/sound/audio.h"
#include "pc/pc.h"

namespace web {

// The frame's 0x00RRGGBB pixels as the bytes R, G, B, A in memory (what a canvas takes).
void rgbaOf(const pc::Frame& frame, std::vector<std::uint32_t>& out);

class WebHost : public pc::Host {
 public:
  // 2 ms of virtual time between pacing checks, as in the window.
  static constexpr pc::Nanos kPacingStepNs = 2 * pc::kNsPerMs;
  // How far the sound runs ahead of the card: 60 ms to start with (a browser's timers fire late
  // and its drawing holds the page's thread now and then, by tens of milliseconds on a busy
  // machine), 10 ms more at each under-run, 1 ms less after each 5 s without one, between 40
  // and 250 ms.
  static constexpr std::int64_t kStartTargetFrames = 2'880;
  static constexpr std::int64_t kMinTargetFrames = 1'920;
  static constexpr std::int64_t kMaxTargetFrames = 12'000;
  // The worklet starts with this much silence (250 ms): the machine's start-up (the module's
  // first run of its code, the program's start-up files) then cannot leave it without sound;
  // the lead shrinks to the target as the machine sleeps.
  static constexpr std::int64_t kStartCushionFrames = 12'000;
  // The mix goes to the worklet in chunks of at most this many frames (5.3 ms).
  static constexpr std::size_t kChunkFrames = 256;
  // A board that hands over much less than time passed is topped up with silence.
  static constexpr std::int64_t kBoardLagFrames = 480;
  // The page gets its turn at least this often, even while the machine is behind.
  static constexpr std::int64_t kMaxBusyMs = 30;
  // A program that waits for a key after 100 ms of silence, with nothing on the board that
  // could sound, sleeps until a key, the screen's next blink or 200 ms.
  static constexpr std::int64_t kSettledAfterSilentFrames = 4'800;
  static constexpr std::int64_t kIdleWaitMs = 200;
  // Captured sound comes from the page in bursts of up to a few tens of milliseconds.
  static constexpr std::int64_t kCaptureMarginFrames = 4'800;

  WebHost(pc::Pc& pc, host::KeyScript script);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  void timeAdvanced(pc::Pc& pc) override;
  void keyboardPolled(pc::Pc& pc) override;
  void keyboardEmpty(pc::Pc&) override {}
  void programStarted(std::string_view name) override;
  void programEnded() override;
  void programFailed(int exitCode) override;

  // From the page: a key went down (`scancode` and `mod` as SDL numbers them, `typed` the
  // character the browser's layout gives, 0 for none), came up, or the page lost the keys.
  void keyDown(int scancode, int mod, std::uint32_t typed);
  void keyUp(int scancode);
  void focusLost() { typematic_.releaseAll(); }
  void toggleLayout();
  // From the page: frames from the microphone at 48 kHz.
  void captured(const float* samples, std::size_t count) { capture_.timeline.capture(samples, count); }

  // Nothing is left to happen until a key (the program waits for one, nothing is queued, the
  // script is spent and the board is quiet): the host sleeps long, and the page's test hook
  // knows the screen is final.
  bool settled() const;
  host::KeyScript& script() { return script_; }

 private:
  class Sound : public pc::AudioSink {
   public:
    void write(const float* samples, std::size_t count) override;
    void writeSilence(std::size_t count);
    void flush();
    std::uint64_t written() const { return written_; }
    std::uint64_t silentFrames() const { return silentFrames_; }

   private:
    std::vector<float> chunk_;
    std::uint64_t written_ = 0;
    std::uint64_t silentFrames_ = 0;
  };
  // The microphone is asked for on the board's first read of its input, not before.
  class Microphone : public pc::AudioSource {
   public:
    float sampleAt(pc::Nanos t) override;
    host::CaptureTimeline timeline{kCaptureMarginFrames};

   private:
    bool asked_ = false;
  };

  void keepPace();
  void waitIdle();
  std::int64_t targetFrames();
  // Gives the page its turn for up to `ms` (less when a key comes).
  void sleep(double ms);
  bool handOverKey();
  void waitForHostKey();
  void pauseMachine();
  void presentIfDue(bool force = false);
  void updateNote();

  pc::Pc& pc_;
  host::KeyScript script_;
  Sound sound_;
  Microphone capture_;
  pc::Machine::TimerId pacingTimer_ = 0;
  pc::Nanos startedAt_ = 0;
  std::int64_t targetFrames_ = kStartTargetFrames;
  std::uint64_t underrunsSeen_ = 0;
  double targetChangedMs_ = 0;
  double lastTurnMs_ = 0;
  double lastPresentMs_ = 0;
  std::uint64_t shownKey_ = 0;
  bool shownOnce_ = false;

  host::KeyQueue keys_;
  host::Typematic typematic_;
  bool russian_ = false;
  bool paused_ = false;
  bool pauseEnds_ = false;
  std::vector<std::string> running_;
  std::string holdNote_;
  pc::Frame frame_;
  std::vector<std::uint32_t> rgba_;
};

}  // namespace web
