/*
 * Leads the user through the prompts on the terminal while SDL delivers the microphone's sound on
 * a thread of its own. The callback appends to a shared Capture; record() starts and stops the
 * device around one take and copies the samples out. Each take is written beside its final name,
 * judged by readTake, played back, and renamed into place only once the user keeps it. The input
 * device stays open, paused between takes, for the whole session.
 */
#include "tools/voicebasis/recorder.h"

#include <SDL.h>
#include <poll.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <string>

#include "tools/voicebasis/takes.h"

namespace voice {

namespace {

constexpr int kRateHz = 16000;

// Shared by SDL's audio thread and the terminal loop: samples and peakSinceShown are touched only
// with the lock held.
struct Capture {
  std::mutex lock;
  std::vector<float> samples;
  float peakSinceShown = 0;
};

// SDL's callback type gives the bytes as writable.
void SDLCALL captured(void* user, Uint8* bytes, int length) {  // NOLINT(readability-non-const-parameter)
  auto* c = static_cast<Capture*>(user);
  const auto* f = reinterpret_cast<const float*>(bytes);
  const std::size_t n = static_cast<std::size_t>(length) / sizeof(float);
  std::lock_guard<std::mutex> hold(c->lock);
  c->samples.insert(c->samples.end(), f, f + n);
  for (std::size_t i = 0; i < n; ++i) c->peakSinceShown = std::max(c->peakSinceShown, std::abs(f[i]));
}

// A line typed on the terminal, waiting at most `ms` (-1: for ever); nothing when none came.
bool lineWithin(int ms, std::string& line) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // A timeout and a failed poll both count as no line.
  if (::poll(&p, 1, ms) <= 0) return false;
  // The terminal closed: stop.
  if (!std::getline(std::cin, line)) line.assign(1, 'q');
  return true;
}

// A bar of 40 characters for -60..0 dBFS, with the level in figures.
void showLevel(float peak) {
  const double db = 20 * std::log10(std::max(peak, 1e-6f));
  // The level is placed on the 60 dB scale: -30 dBFS gives 30 / 60 * 40 = 20 marks. The floor of
  // 1e-6 above keeps the logarithm finite on pure silence, and the clamp keeps -120 dB from giving
  // a negative width.
  const int width = std::clamp(static_cast<int>((db + 60) / 60 * 40), 0, 40);
  std::fprintf(stderr, "\r  [%-40s] %5.0f dBFS %s", std::string(static_cast<std::size_t>(width), '#').c_str(), db,
               peak >= 0.99f ? "CLIPPED" : "       ");
  std::fflush(stderr);
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples) {
  SF_INFO info{};
  info.samplerate = kRateHz;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const bool ok = sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                  static_cast<sf_count_t>(samples.size());
  // sf_close comes first so that the file is closed even when the write fell short; an error on
  // closing also fails the take.
  return sf_close(f) == 0 && ok;
}

// Records until a line arrives on the terminal; what the line says is ignored. Needs the device
// paused on entry and leaves it paused.
std::vector<float> record(SDL_AudioDeviceID device, Capture& c) {
  {
    std::lock_guard<std::mutex> hold(c.lock);
    c.samples.clear();
  }
  SDL_PauseAudioDevice(device, 0);
  std::string line;
  // The 100 ms wait for a key is also the refresh period of the level meter.
  while (!lineWithin(100, line)) {
    float peak = 0;
    {
      std::lock_guard<std::mutex> hold(c.lock);
      // Takes the peak and sets it back to 0 in one step, so each reading covers the time since
      // the last one. The meter is drawn after the lock is released, so that the audio thread does
      // not wait for the terminal.
      std::swap(peak, c.peakSinceShown);
    }
    showLevel(peak);
  }
  SDL_PauseAudioDevice(device, 1);
  std::fprintf(stderr, "\n");
  std::lock_guard<std::mutex> hold(c.lock);
  return c.samples;
}

void play(const std::vector<float>& samples) {
  SDL_AudioSpec want{}, have{};
  want.freq = kRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  // With 0 for the allowed changes SDL converts to the wanted format itself, so the samples can be
  // queued as they are.
  const SDL_AudioDeviceID out = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out == 0) {
    std::fprintf(stderr, "  (no sound out: %s)\n", SDL_GetError());
    return;
  }
  SDL_QueueAudio(out, samples.data(), static_cast<Uint32>(samples.size() * sizeof(float)));
  SDL_PauseAudioDevice(out, 0);
  while (SDL_GetQueuedAudioSize(out) > 0) SDL_Delay(20);
  // An empty queue means the last block has gone to the device, not that it was heard: 1,024
  // samples at 16 kHz last 64 ms, which this wait covers.
  SDL_Delay(100);
  SDL_CloseAudioDevice(out);
}

}  // namespace

int recordPrompts(const std::vector<Prompt>& prompts, const RecordOptions& options) {
  if (SDL_Init(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "voicebasis: no sound card (%s)\n", SDL_GetError());
    return 1;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = kRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = captured;
  // The callback holds a pointer to this, so it must outlive the device, which is closed before
  // the function returns.
  Capture capture;
  want.userdata = &capture;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
  if (device == 0) {
    std::fprintf(stderr, "voicebasis: no sound input to record from (%s)\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(options.folder, ec);
  int result = 0;
  for (std::size_t i = 0; i < prompts.size() && result == 0; ++i) {
    const Prompt& p = prompts[i];
    const auto file = options.folder / (p.name + ".wav");
    // Takes already there are passed over, so a session that was stopped resumes at the first
    // prompt without one.
    if (!options.again && std::filesystem::exists(file, ec)) continue;
    for (;;) {
      std::fprintf(stderr,
                   "\nPrompt %s (%zu of %zu):\n\n    %s\n\n"
                   "Enter starts recording and Enter again stops it; s skips this prompt, q stops.\n",
                   p.name.c_str(), i + 1, prompts.size(), p.text.c_str());
      std::string line;
      lineWithin(-1, line);
      if (line == "q") {
        result = 3;
        break;
      }
      if (line == "s") break;
      const std::vector<float> take = record(device, capture);
      // A separate name keeps an earlier take untouched until the new one is accepted.
      const auto beside = options.folder / (p.name + ".wav.new");
      if (!writeWav(beside, take)) {
        std::fprintf(stderr, "  cannot write %s\n", beside.c_str());
        result = 1;
        break;
      }
      std::string problem;
      // Only a warning: the user may still keep the take.
      if (!readTake(beside, problem)) std::fprintf(stderr, "  This take is %s.\n", problem.c_str());
      play(take);
      std::fprintf(stderr, "Enter keeps it, p plays it again, r records it again, q stops.\n");
      for (;;) {
        lineWithin(-1, line);
        if (line != "p") break;
        play(take);
      }
      // Goes round to showing the prompt again; the next take overwrites the file beside.
      if (line == "r") continue;
      if (line == "q") {
        std::filesystem::remove(beside, ec);
        result = 3;
        break;
      }
      std::filesystem::rename(beside, file, ec);
      if (ec) {
        std::fprintf(stderr, "  cannot keep %s: %s\n", file.c_str(), ec.message().c_str());
        result = 1;
      }
      break;
    }
  }
  SDL_CloseAudioDevice(device);
  SDL_Quit();
  return result;
}

}  // namespace voice
