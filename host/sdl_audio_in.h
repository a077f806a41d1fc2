// Sound in: the default capture device feeds the board's input converter. The card's callback
// puts samples into the capture timeline (host/capture_timeline.h); the program's thread reads
// the signal at a virtual time.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/capture_timeline.h"
#include "pc/sound/audio.h"

namespace host {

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
