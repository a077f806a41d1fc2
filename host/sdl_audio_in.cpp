#include "host/sdl_audio_in.h"

#include <SDL.h>

#include <array>
#include <cstdio>

#include "pc/types.h"

namespace host {

void CaptureTimeline::pull() {
  std::array<float, 512> chunk{};
  for (;;) {
    const std::size_t n = ring_.read(chunk.data(), chunk.size());
    for (std::size_t i = 0; i < n; ++i) history_[static_cast<std::size_t>(captured_ + static_cast<std::int64_t>(i)) & (kHistoryFrames - 1)] = chunk[i];
    captured_ += static_cast<std::int64_t>(n);
    if (n < chunk.size()) return;
  }
}

float CaptureTimeline::sampleAt(std::int64_t t) {
  pull();
  if (captured_ == 0) return 0.0f;
  // Frame position of t in 1/65536 frames: t * 48000 / 1e9 with the fraction kept.
  const std::int64_t whole = t / pc::kNsPerSecond;
  const std::int64_t rest = t % pc::kNsPerSecond;
  const std::int64_t virtualFrame = whole * pc::kHostRateHz + rest * pc::kHostRateHz / pc::kNsPerSecond;
  const std::int64_t fraction = ((rest * pc::kHostRateHz) % pc::kNsPerSecond) * 65536 / pc::kNsPerSecond;
  std::int64_t f = virtualFrame + offsetFrames_;
  const std::int64_t oldest = std::max<std::int64_t>(0, captured_ - static_cast<std::int64_t>(kHistoryFrames) + 1);
  if (!mapped_ || f + 1 >= captured_ || f < oldest) {
    offsetFrames_ = captured_ - 1 - kMarginFrames - virtualFrame;
    if (mapped_) ++rebases_;
    mapped_ = true;
    f = virtualFrame + offsetFrames_;
  }
  if (f < oldest) return 0.0f;  // the first moments after the device started
  const float a = frame(f);
  const float b = frame(f + 1);
  return a + (b - a) * static_cast<float>(fraction) / 65536.0f;
}

SDL_AudioDeviceID AudioIn::openDevice() {
  SDL_AudioSpec want{};
  want.freq = pc::kHostRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 256;  // 5.3 ms
  want.callback = &AudioIn::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  return SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
}

std::unique_ptr<AudioIn> AudioIn::open(std::string& message) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    message = std::string("no sound input: ") + SDL_GetError() + "; the board's input reads silence";
    return nullptr;
  }
  // From here the object holds the audio subsystem once and its destructor lets go of it once:
  // SDL counts initialisations, and one quit too many takes the sound output down with it.
  std::unique_ptr<AudioIn> in(new AudioIn);
  in->holdsAudio_ = true;
  const SDL_AudioDeviceID probe = in->openDevice();
  if (probe == 0) {
    message = std::string("no sound input device (") + SDL_GetError() + "); the board's input reads silence";
    return nullptr;
  }
  SDL_CloseAudioDevice(probe);
  return in;
}

void AudioIn::start() {
  device_ = openDevice();
  if (device_ == 0) {
    failed_ = true;
    std::fprintf(stderr, "the sound input device did not open (%s); the board's input reads silence\n",
                 SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioIn::~AudioIn() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (holdsAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioIn::callback(void* self, Uint8* stream, int len) {
  auto* in = static_cast<AudioIn*>(self);
  in->timeline_.capture(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
}

}  // namespace host
