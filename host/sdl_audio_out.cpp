#include "host/sdl_audio_out.h"

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "pc/types.h"

namespace host {

std::int64_t steadyNowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void PlaybackQueue::render(float* out, std::size_t count, std::int64_t nowNs) {
  const std::uint64_t readBefore = ring_.totalRead();
  const std::size_t got = ring_.read(out, count);
  if (got > 0) {
    started_ = true;
    last_ = out[got - 1];
  }
  if (got < count) {
    for (std::size_t i = got; i < count; ++i) {
      last_ *= kDecayPerFrame;
      out[i] = last_;
    }
    if (started_ && !suspended_.load(std::memory_order_relaxed)) {
      underruns_.fetch_add(1, std::memory_order_relaxed);
      underrunFrames_.fetch_add(count - got, std::memory_order_relaxed);
    }
  }
  played_.fetch_add(count, std::memory_order_relaxed);
  // How fast the card really takes frames: a callback's frames over the time since the one
  // before, smoothed (a sound card's clock, or a driver that sleeps in whole milliseconds).
  const std::int64_t previous = callbackNs_.load(std::memory_order_relaxed);
  const std::int64_t interval = nowNs - previous;
  if (previous != 0 && interval > 0 && interval < 100 * pc::kNsPerMs) {
    const double rate = static_cast<double>(count) * 1e9 / static_cast<double>(interval);
    const double old = framesPerSecond_.load(std::memory_order_relaxed);
    framesPerSecond_.store(old + (rate - old) / 16.0, std::memory_order_relaxed);
  }
  // Time first: a producer that sees the new totals also sees this time.
  callbackNs_.store(nowNs, std::memory_order_relaxed);
  readBeforeCallback_.store(readBefore, std::memory_order_relaxed);
  readAfterCallback_.store(readBefore + got, std::memory_order_release);
  if (armed_.load(std::memory_order_acquire)) {
    for (std::size_t i = 0; i < got; ++i) {
      if (std::fabs(out[i]) >= kOnsetThreshold) {
        onsetNs_.store(nowNs + static_cast<std::int64_t>(i) * pc::kNsPerSecond / pc::kHostRateHz,
                       std::memory_order_release);
        armed_.store(false, std::memory_order_relaxed);
        break;
      }
    }
  }
}

std::int64_t PlaybackQueue::aheadOfCard(std::int64_t nowNs) const {
  const std::uint64_t after = readAfterCallback_.load(std::memory_order_acquire);
  const std::uint64_t before = readBeforeCallback_.load(std::memory_order_relaxed);
  const std::int64_t at = callbackNs_.load(std::memory_order_relaxed);
  const auto written = static_cast<std::int64_t>(ring_.totalWritten());
  if (at == 0) return static_cast<std::int64_t>(ring_.fill());
  const double rate = framesPerSecond_.load(std::memory_order_relaxed);
  const auto elapsed = static_cast<std::int64_t>(std::max<double>(0.0, static_cast<double>(nowNs - at) * rate / 1e9));
  // After an under-run the card has played all the sound there was: never count it as ahead.
  const std::int64_t playing = std::min(static_cast<std::int64_t>(before) + elapsed, static_cast<std::int64_t>(after));
  return written - playing;
}

std::unique_ptr<AudioOut> AudioOut::open(int deviceFrames, std::string& message) {
  std::unique_ptr<AudioOut> out(new AudioOut);
  out->wallStartNs_ = steadyNowNs();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    message = std::string("no sound: ") + SDL_GetError() + "; running silent";
    return out;
  }
  SDL_AudioSpec want{};
  want.freq = pc::kHostRateHz;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(deviceFrames);
  want.callback = &AudioOut::callback;
  want.userdata = out.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card wants, we always see 48 kHz mono.
  out->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (out->device_ == 0) {
    message = std::string("no sound device (") + SDL_GetError() + "); running silent";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return out;
  }
  out->deviceFrames_ = have.samples;
  SDL_PauseAudioDevice(out->device_, 0);
  return out;
}

AudioOut::~AudioOut() {
  holdCard(false);
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

bool raiseThreadPriority(int rank) {
  sched_param param{};
  param.sched_priority = sched_get_priority_min(SCHED_RR) + rank;
  if (pthread_setschedparam(pthread_self(), SCHED_RR, &param) == 0) return true;
  SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH);
  return false;
}

void AudioOut::callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<AudioOut*>(self);
  // The card's thread ranks above the program's thread that feeds it (the program's thread
  // may compute for long at its own real-time priority).
  if (!out->callbackRaised_) {
    out->callbackRaised_ = true;
    raiseThreadPriority(2);
  }
  out->queue_.render(reinterpret_cast<float*>(stream), static_cast<std::size_t>(len) / sizeof(float), steadyNowNs());
}

void AudioOut::write(const float* samples, std::size_t count) {
  written_ += count;
  std::size_t lastSound = count;
  for (std::size_t i = count; i-- > 0;)
    if (std::fabs(samples[i]) >= kSilence) {
      lastSound = i;
      break;
    }
  silentFrames_ = lastSound == count ? silentFrames_ + count : count - 1 - lastSound;
  while (skipFrames_ > 0 && count > 0) {
    if (std::fabs(*samples) >= kSilence) {
      skipFrames_ = 0;
      break;
    }
    ++samples;
    --count;
    --skipFrames_;
  }
  if (silent() || count == 0) return;
  // A full ring means the program ran far ahead; the device drains it within 341 ms. If it
  // has not moved for 250 ms it has stopped, and the rest is dropped rather than hanging.
  std::int64_t stalledSince = 0;
  while (count > 0) {
    const std::size_t n = queue_.push(samples, count);
    samples += n;
    count -= n;
    if (count == 0) break;
    const std::int64_t now = steadyNowNs();
    if (n > 0 || stalledSince == 0) stalledSince = now;
    if (now - stalledSince > 250 * pc::kNsPerMs) {
      dropped_ += count;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void AudioOut::holdCard(bool on) {
  if (silent() || on == held_) return;
  held_ = on;
  if (on)
    SDL_LockAudioDevice(device_);
  else
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::writeSilence(std::size_t count) {
  static constexpr std::size_t kChunk = 256;
  const std::vector<float> zeros(kChunk, 0.0f);
  while (count > 0) {
    const std::size_t n = std::min(count, kChunk);
    write(zeros.data(), n);
    count -= n;
  }
}

std::int64_t AudioOut::aheadFrames() {
  if (!silent()) return queue_.aheadOfCard(steadyNowNs());
  const std::int64_t elapsed = steadyNowNs() - wallStartNs_;
  const auto played = wallBaseFrames_ + static_cast<std::uint64_t>(elapsed * pc::kHostRateHz / pc::kNsPerSecond);
  if (played > written_) {
    // Behind the wall clock: start counting from here instead of racing to catch up.
    wallStartNs_ = steadyNowNs();
    wallBaseFrames_ = written_;
    return 0;
  }
  return static_cast<std::int64_t>(written_ - played);
}

}  // namespace host
