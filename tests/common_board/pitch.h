// Test helpers for sound: the pitch of a stretch by its rising zero crossings, and WAV files
// written and read with libsndfile.
#pragma once

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace boardtest {

struct Pitch {
  double cyclesPerSample = 0;
  int cycles = 0;
};

// Rising zero crossings, interpolated between samples, with hysteresis at a fifth of the peak
// so that quantisation noise near zero does not count; the pitch is the number of whole cycles
// between the first and the last crossing over the time they span.
inline Pitch pitchOf(const std::vector<float>& x, std::size_t from = 0, std::size_t to = 0) {
  if (to == 0 || to > x.size()) to = x.size();
  float peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(x[i]));
  const float low = -0.2f * peak;
  bool armed = false;
  std::optional<double> first;
  double last = 0;
  int cycles = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if (x[i] < low) armed = true;
    if (armed && x[i - 1] < 0 && x[i] >= 0) {
      const double t = static_cast<double>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
      if (!first)
        first = t;
      else
        ++cycles;
      last = t;
      armed = false;
    }
  }
  if (!first || cycles == 0) return {};
  return {cycles / (last - *first), cycles};
}

inline bool writeWav(const std::string& path, const std::vector<float>& samples, int rateHz) {
  SF_INFO info{};
  info.samplerate = rateHz;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
  sf_close(f);
  return true;
}

// Mono samples of a WAV file (the first channel) and its rate; empty when it cannot be read.
inline std::vector<float> readWav(const std::string& path, int* rateHz = nullptr) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  if (rateHz) *rateHz = info.samplerate;
  std::vector<float> mono(static_cast<std::size_t>(info.frames));
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = all[i * static_cast<std::size_t>(info.channels)];
  return mono;
}

}  // namespace boardtest
