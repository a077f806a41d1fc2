// Sound in: the default capture device feeds the board's input converter. The card's callback
// puts samples into a lock-free ring; the program's thread reads the signal at a virtual time.
//
// Virtual time is paced by the playback clock, which runs a few milliseconds ahead of the
// capture clock, so a virtual time is mapped to a captured frame a margin behind the newest
// one. The mapping is set on the first read and set again whenever a read falls outside what
// has been captured (the two clocks drifted, or the machine was paused): one small jump
// instead of a stall.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/sdl_audio_ring.h"
#include "pc/sound/audio.h"

namespace host {

class CaptureTimeline {
 public:
  // 1 << 16 frames = 1.4 s of history at 48 kHz.
  static constexpr std::size_t kHistoryFrames = 1u << 16;
  // 20 ms: more than the capture device's buffer plus how far virtual time leads the card.
  static constexpr std::int64_t kMarginFrames = 960;

  CaptureTimeline() : ring_(1u << 15), history_(kHistoryFrames, 0.0f) {}

  // Capture side (device callback).
  void capture(const float* samples, std::size_t count) { ring_.write(samples, count); }

  // Program side: the input at virtual time `t`, linearly interpolated between frames.
  float sampleAt(std::int64_t t);
  std::uint64_t rebases() const { return rebases_; }

 private:
  void pull();
  float frame(std::int64_t i) const { return history_[static_cast<std::size_t>(i) & (kHistoryFrames - 1)]; }

  SampleRing ring_;
  std::vector<float> history_;
  std::int64_t captured_ = 0;  // frames moved into the history so far
  bool mapped_ = false;
  std::int64_t offsetFrames_ = 0;  // captured frame = virtual frame + offset
  std::uint64_t rebases_ = 0;
};

// The capture device is opened when the board first reads its input, not before: a program
// that never records does not hold the microphone (nor wake for it 190 times a second).
class AudioIn : public pc::AudioSource {
 public:
  // Checks that the default capture device opens at 48 kHz mono; nullptr and a message when
  // there is none (the input then reads silence).
  static std::unique_ptr<AudioIn> open(std::string& message);
  ~AudioIn() override;
  AudioIn(const AudioIn&) = delete;
  AudioIn& operator=(const AudioIn&) = delete;

  float sampleAt(pc::Nanos t) override {
    if (device_ == 0 && !failed_) start();
    return timeline_.sampleAt(t);
  }

 private:
  AudioIn() = default;
  static void callback(void* self, Uint8* stream, int len);
  SDL_AudioDeviceID openDevice();
  void start();

  CaptureTimeline timeline_;
  SDL_AudioDeviceID device_ = 0;
  bool failed_ = false;
  bool holdsAudio_ = false;  // this object's SDL_InitSubSystem(SDL_INIT_AUDIO), quit in the destructor
};

}  // namespace host
