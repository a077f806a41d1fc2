/*
 * Loads a recording, mixes it to one channel and measures its peak, its full-scale samples and its
 * loudest 50 ms. Only a take that passes the checks on these is scaled and resampled to 10,000
 * samples/s. The checks run from silence through clipping to low level, and the first that fails
 * sets the message.
 */
#include "tools/voicebasis/takes.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/phoneme_basis/corpus.h"

namespace voice {

namespace {

constexpr int kLowestRateHz = 8000;
constexpr double kQuietPeak = 0.03;  // -30 dBFS: the level was set far too low
constexpr double kFullScale = 0.999;
constexpr double kClippedShare = 0.0005;  // one sample in 2,000 at full scale: the take clipped
constexpr double kSilentRmsDb = -60;      // the loudest 50 ms quieter than this: no one spoke

std::string decibels(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f dBFS", 20 * std::log10(std::max(v, 1e-9)));
  return text;
}

}  // namespace

std::optional<TakeSound> readTake(const std::filesystem::path& file, std::string& problem) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    problem = "missing: record it (" + file.filename().string() + ")";
    return std::nullopt;
  }
  SF_INFO info{};
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
  if (!f) {
    problem = "not a sound file that can be read (WAV, FLAC or the like)";
    return std::nullopt;
  }
  if (info.samplerate < kLowestRateHz || info.channels < 1 || info.frames <= 0) {
    sf_close(f);
    problem = "its sample rate of " + std::to_string(info.samplerate) + " Hz is too low: record at 8,000 Hz or more";
    return std::nullopt;
  }
  // Samples of the channels lie interleaved, frame by frame.
  std::vector<float> all(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
  const sf_count_t got = sf_readf_float(f, all.data(), info.frames);
  sf_close(f);
  // Sized by the frames really read, which can be fewer than the header promised.
  std::vector<float> mono(static_cast<std::size_t>(std::max<sf_count_t>(got, 0)));
  double peak = 0;
  std::size_t atFullScale = 0;
  for (std::size_t i = 0; i < mono.size(); ++i) {
    double s = 0;
    for (int c = 0; c < info.channels; ++c) {
      const double v = all[i * static_cast<std::size_t>(info.channels) + static_cast<std::size_t>(c)];
      s += v / info.channels;
      // Tested on each channel before mixing, since the mean can hide clipping: 1.0 and 0.0
      // average to 0.5.
      if (std::abs(v) >= kFullScale) ++atFullScale;
    }
    mono[i] = static_cast<float>(s);
    peak = std::max(peak, std::abs(s));
  }
  // The loudest 50 ms, by its RMS.
  const std::size_t window = static_cast<std::size_t>(info.samplerate) / 20;
  double loudest = 0, sum = 0;
  // A running sum of squares: each step adds the new sample and drops the one that left the
  // window, 800 samples at 16 kHz. Rounding can leave the sum slightly below zero, hence the max
  // before the root.
  for (std::size_t i = 0; i < mono.size(); ++i) {
    sum += static_cast<double>(mono[i]) * mono[i];
    if (i >= window) sum -= static_cast<double>(mono[i - window]) * mono[i - window];
    if (i + 1 >= window) loudest = std::max(loudest, std::sqrt(std::max(sum, 0.0) / static_cast<double>(window)));
  }
  // A take shorter than one window never gets a level and is reported as silence too.
  if (mono.size() < window || 20 * std::log10(std::max(loudest, 1e-9)) < kSilentRmsDb) {
    problem = "silence: nothing was heard (is the microphone on?)";
    return std::nullopt;
  }
  // The share is of all channels' samples: a mono take of 80,000 may hold 40 at full scale, and 41
  // reject it.
  if (static_cast<double>(atFullScale) > kClippedShare * static_cast<double>(all.size())) {
    problem = "clipped: the level was too high; record it again a little quieter";
    return std::nullopt;
  }
  if (peak < kQuietPeak) {
    problem = "too quiet (its peak is " + decibels(peak) + "): record it again louder or nearer the microphone";
    return std::nullopt;
  }
  // From the -1..1 floats to the 16-bit scale, so 0.5 becomes 16,384; the thresholds above are for
  // the unscaled values.
  for (float& v : mono) v *= 32768.0f;
  TakeSound t;
  t.samples = basisgen::resampleTo10k(mono, info.samplerate);
  t.seconds = static_cast<double>(mono.size()) / info.samplerate;
  return t;
}

}  // namespace voice
