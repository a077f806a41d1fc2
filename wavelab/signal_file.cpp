/*
 * Converts signal file bytes to 16-bit samples and back, low byte first whatever the host's byte
 * order, returning new vectors and leaving file access to the caller.
 */
#include "wavelab/signal_file.h"

#include <algorithm>

namespace wavelab {

std::vector<std::int16_t> signalSamples(std::span<const std::uint8_t> bytes, std::size_t maxBlocks) {
  // Integer division drops the tail: 300 bytes give 2 blocks, 128 samples; under 128 bytes the
  // result is empty.
  const std::size_t blocks = std::min(bytes.size() / kSignalBlockBytes, maxBlocks);
  std::vector<std::int16_t> out(blocks * kSignalBlockSamples);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return out;
}

std::vector<std::uint8_t> signalBytes(std::span<const std::int16_t> samples) {
  std::vector<std::uint8_t> out(2 * samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto v = static_cast<std::uint16_t>(samples[i]);
    out[2 * i] = static_cast<std::uint8_t>(v);
    out[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  return out;
}

}  // namespace wavelab
