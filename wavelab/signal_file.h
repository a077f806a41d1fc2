// The signal file: raw signed 16-bit little-endian samples, no header, read in whole blocks of
// 128 bytes (64 samples; a shorter tail is not read) and written in whole runs of 512 samples.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace wavelab {

inline constexpr int kSignalBlockBytes = 128;
inline constexpr int kSignalBlockSamples = 64;
inline constexpr int kSignalRunSamples = 512;

// The samples of the file's whole blocks, at most `maxBlocks` of them.
std::vector<std::int16_t> signalSamples(std::span<const std::uint8_t> bytes, std::size_t maxBlocks = SIZE_MAX);
// The bytes of these samples, as they lie in the file.
std::vector<std::uint8_t> signalBytes(std::span<const std::int16_t> samples);

}  // namespace wavelab
