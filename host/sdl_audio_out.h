// Sound out: the board's mix from the program's thread to the sound card's callback through
// a lock-free ring, and the audio clock that paces virtual time.
//
// PlaybackQueue is the part without a device (ring, under-run fill, counters, the onset probe
// for latency measurements); AudioOut adds the SDL device, or, when there is none, a clock
// that consumes at the wall clock's rate so that pacing works the same way in silence.
#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/sdl_audio_ring.h"
#include "pc/sound/audio.h"

namespace host {

class PlaybackQueue {
 public:
  // 16384 frames = 341 ms at 48 kHz: room for the longest burst the program writes between
  // two pacing checks, many times over.
  static constexpr std::size_t kRingFrames = 16'384;
  // An under-run holds the last sample and lets it fall to silence with a 2 ms time constant
  // (e^(-1/96) per frame at 48 kHz), so a late program gives a soft dip, never a click.
  static constexpr float kDecayPerFrame = 0.98963f;
  // A sample this far from zero counts as sound for the onset probe (half an 8-bit step).
  static constexpr float kOnsetThreshold = 1.0f / 256.0f;

  PlaybackQueue() : ring_(kRingFrames) {}

  // Producer (program thread).
  std::size_t push(const float* samples, std::size_t count) { return ring_.write(samples, count); }
  std::size_t queued() const { return ring_.fill(); }
  std::size_t space() const { return ring_.capacity() - ring_.fill(); }
  // Producer, while the card is held (its callback cannot run): drops what is queued, as if the
  // card had just taken it.
  void dropQueued() {
    ring_.dropAll();
    const std::uint64_t read = ring_.totalRead();
    readBeforeCallback_.store(read, std::memory_order_relaxed);
    readAfterCallback_.store(read, std::memory_order_release);
  }

  // Consumer (device callback): fills `out` with `count` frames. `nowNs` is the callback's
  // steady-clock time, used only by the onset probe.
  void render(float* out, std::size_t count, std::int64_t nowNs);

  // Under-runs are counted only once sound has started and while not suspended (a paused
  // machine lets the ring run dry on purpose).
  void setSuspended(bool on) { suspended_.store(on, std::memory_order_relaxed); }
  std::uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
  std::uint64_t underrunFrames() const { return underrunFrames_.load(std::memory_order_relaxed); }
  std::uint64_t framesPlayed() const { return played_.load(std::memory_order_relaxed); }

  // How far the newest sample written is ahead of what the card is playing now, in frames.
  // The card plays continuously although the callback takes a whole buffer at once: between
  // two callbacks the playing position moves on with the clock, from the start of the buffer
  // the last callback took to its last sample of sound. Before the first callback: what is
  // queued.
  std::int64_t aheadOfCard(std::int64_t nowNs) const;

  // Latency probe: after arming, the steady-clock time at which the first sample that is not
  // silence leaves the callback (the callback's time plus the sample's place in its buffer).
  void armOnsetProbe() {
    onsetNs_.store(0, std::memory_order_relaxed);
    armed_.store(true, std::memory_order_release);
  }
  std::int64_t onsetNs() const { return onsetNs_.load(std::memory_order_acquire); }

 private:
  SampleRing ring_;
  float last_ = 0.0f;     // consumer only
  bool started_ = false;  // consumer only
  std::atomic<bool> suspended_{false};
  std::atomic<bool> armed_{false};
  std::atomic<std::int64_t> onsetNs_{0};
  std::atomic<std::uint64_t> underruns_{0};
  std::atomic<std::uint64_t> underrunFrames_{0};
  std::atomic<std::uint64_t> played_{0};
  // The last callback: its time and the ring's read totals before and after it.
  std::atomic<std::int64_t> callbackNs_{0};
  std::atomic<std::uint64_t> readBeforeCallback_{0};
  std::atomic<std::uint64_t> readAfterCallback_{0};
  std::atomic<double> framesPerSecond_{pc::kHostRateHz};  // measured between callbacks
};

std::int64_t steadyNowNs();

// Asks for real-time scheduling (round robin at `rank` above the lowest real-time priority) for
// the calling thread; where the system refuses it, a higher ordinary priority; where that is
// refused too, nothing. True when real-time scheduling was granted.
bool raiseThreadPriority(int rank);

class AudioOut : public pc::AudioSink {
 public:
  // 128 frames at 48 kHz = 2.7 ms per callback: with 256 the key-to-sound delay measured
  // 12 ms median here against a goal of 10; the pacing margin, not the buffer, absorbs a busy
  // machine (see WindowHost).
  static constexpr int kDefaultDeviceFrames = 128;

  // Opens the default playback device at 48 kHz mono. Without one the result is silent and
  // `message` says why (the caller prints it).
  static std::unique_ptr<AudioOut> open(int deviceFrames, std::string& message);
  ~AudioOut() override;
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  // The mix, in time order. Waits (sleeping) while the ring is full; gives up on a device
  // that stopped taking sound and drops what does not fit.
  void write(const float* samples, std::size_t count) override;
  void writeSilence(std::size_t count);
  std::uint64_t framesWritten() const { return written_; }
  // The card played `frames` of nothing while the program slept: up to that many silent
  // frames written next stand for that time and are not queued (they would only delay
  // whatever sound comes after them). The first sound ends the skipping.
  void skipSilence(std::size_t frames) { skipFrames_ = frames; }
  // Frames written since the last one that was not silence.
  std::uint64_t silentFrames() const { return silentFrames_; }
  // Below this a sample is silence (half of a 16-bit step).
  static constexpr float kSilence = 1.0f / 65'536.0f;

  // How far the written sound runs ahead of what has been played, in frames.
  std::int64_t aheadFrames();

  bool silent() const { return device_ == 0; }
  // Holds the card's thread (it waits for us instead of waking for every buffer) while the
  // program sleeps in silence; what the card plays meanwhile is the driver's silence.
  void holdCard(bool on);
  // With the card held: drops what is queued and not yet played (silence the card need not
  // wake for).
  void dropQueued() {
    if (held_) queue_.dropQueued();
  }
  int deviceFrames() const { return deviceFrames_; }
  PlaybackQueue& queue() { return queue_; }
  std::uint64_t dropped() const { return dropped_; }

 private:
  AudioOut() = default;
  static void callback(void* self, Uint8* stream, int len);

  PlaybackQueue queue_;
  SDL_AudioDeviceID device_ = 0;
  int deviceFrames_ = 0;
  std::uint64_t written_ = 0;
  std::uint64_t dropped_ = 0;
  std::size_t skipFrames_ = 0;
  std::uint64_t silentFrames_ = 0;
  bool callbackRaised_ = false;
  bool held_ = false;  // the device's thread asked for real-time scheduling
  // Silent: frames the wall clock has "played" since `wallStartNs_`, re-based when the
  // program falls behind so that it does not race to catch up.
  std::int64_t wallStartNs_ = 0;
  std::uint64_t wallBaseFrames_ = 0;
};

}  // namespace host
