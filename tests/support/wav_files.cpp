/*
 * Moves whole WAV files between disk and interleaved float vectors through libsndfile. Reading
 * reports a failed open as zero channels, which channel() turns into an empty vector, so
 * readWavMono needs no error path of its own.
 */
#include "tests/support/wav_files.h"

namespace support {

std::vector<float> Wav::channel(int c) const {
  if (!ok()) return {};
  const auto n = static_cast<std::size_t>(info.channels);
  std::vector<float> mono(samples.size() / n);
  // Frame i starts at i * n, so c must lie in 0..n - 1: in stereo, c = 1 takes samples 1, 3, 5.
  for (std::size_t i = 0; i < mono.size(); ++i) mono[i] = samples[i * n + static_cast<std::size_t>(c)];
  return mono;
}

Wav readWav(const std::filesystem::path& file) {
  Wav w;
  SNDFILE* f = sf_open(file.c_str(), SFM_READ, &w.info);
  if (!f) {
    w.info = {};
    return w;
  }
  w.samples.resize(static_cast<std::size_t>(w.info.frames * w.info.channels));
  sf_readf_float(f, w.samples.data(), w.info.frames);
  sf_close(f);
  return w;
}

std::vector<float> readWavMono(const std::filesystem::path& file, int* rateHz) {
  const Wav w = readWav(file);
  if (rateHz) *rateHz = w.info.samplerate;
  return w.channel(0);
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int rateHz, int channels,
              int subformat) {
  SF_INFO info{};
  info.samplerate = rateHz;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subformat;
  SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!f) return false;
  const auto frames = static_cast<sf_count_t>(interleaved.size() / static_cast<std::size_t>(channels));
  const bool whole = sf_writef_float(f, interleaved.data(), frames) == frames;
  // sf_close comes first so that the file is closed even after a short write; && would skip it the
  // other way round.
  return sf_close(f) == 0 && whole;
}

}  // namespace support
