// WAV files in tests and benchmarks, through libsndfile.
#pragma once

#include <sndfile.h>

#include <filesystem>
#include <vector>

namespace support {

struct Wav {
  SF_INFO info{};              // rate, channels, format, frames; channels 0 when not read
  std::vector<float> samples;  // interleaved
  bool ok() const { return info.channels > 0; }
  // One channel's samples.
  std::vector<float> channel(int c = 0) const;
};

Wav readWav(const std::filesystem::path& file);
// The first channel of a WAV file and its rate; empty when it cannot be read.
std::vector<float> readWavMono(const std::filesystem::path& file, int* rateHz = nullptr);

// Interleaved samples as a WAV file of `channels` channels; `subformat` one of libsndfile's
// (16-bit PCM unless given). False when the file cannot be written.
bool writeWav(const std::filesystem::path& file, const std::vector<float>& interleaved, int rateHz, int channels = 1,
              int subformat = SF_FORMAT_PCM_16);

}  // namespace support
