// Reading the takes of the prompts and finding the bad ones before anything is cut from them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace voice {

struct TakeSound {
  std::vector<double> samples;  // 10,000 samples/s, the 16-bit scale
  double seconds = 0;
};

// The take at `file`, or nothing with `problem` saying why it cannot serve: missing, not audio,
// a rate below 8 kHz, silence, too quiet, clipped.
std::optional<TakeSound> readTake(const std::filesystem::path& file, std::string& problem);

}  // namespace voice
