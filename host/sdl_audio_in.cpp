#include "host/sdl_audio_in.h"

#include <SDL.h>

#include <array>
#include <cstdio>

#include "pc/types.h"

namespace host {

SDL_AudioDeviceID AudioIn::openDevice() {
  SDL_AudioSpec want{};
  want.freq = pc::kHostRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 256;  // 5.3 ms
  want.callback = &AudioIn::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // With no changes allowed, SDL converts to the wanted format itself, so the callback can rely on
  // mono floats.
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
    std::fprintf(stderr, "the sound input device did not open (%s); the board's input reads silence\n", SDL_GetError());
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
  // len counts bytes: 1024 bytes are 256 samples.
  in->timeline_.capture(reinterpret_cast<const float*>(stream), static_cast<std::size_t>(len) / sizeof(float));
}

}  // namespace host
