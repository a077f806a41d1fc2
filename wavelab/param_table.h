// The parameter table in PARAM.TAB: 96 rows of 14 bytes (table number, 16-bit little-endian; then
// frequency and duration as 6-byte reals), then 192 filler bytes, 1,536 bytes in all.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "wavelab/real48.h"
#include "wavelab/wavelab.h"

namespace wavelab {

inline constexpr std::size_t kParameterRowBytes = 14;
inline constexpr std::size_t kParameterRowsBytes = kParameterRowBytes * kParameterRows;  // 1,344
inline constexpr std::size_t kParameterFileBytes = 1536;                                 // twelve blocks of 128

using ParameterTableRows = std::array<ParameterRow, kParameterRows>;
using ParameterFileImage = std::array<std::uint8_t, kParameterFileBytes>;

struct ParameterEncodeResult {
  int badRow = 0;  // 1..96: first row with a real the file format cannot hold; 0 = all fit
  Real48Error error = Real48Error::None;
};

// The whole file image; on a bad row `image` is incomplete and must not be written.
ParameterEncodeResult encodeParameterFile(const ParameterTableRows& table, ParameterFileImage& image);
// Rows 1..96 from the first 1,344 bytes of a file.
void decodeParameterRows(std::span<const std::uint8_t, kParameterRowsBytes> bytes, ParameterTableRows& table);

// Dialog accepts (both ends included).
inline constexpr double kMinFrequencyHz = 0.16, kMaxFrequencyHz = 5000.0;
inline constexpr double kMaxDurationSeconds = 2.4576;

// The four items of the parameter menu.
void listParameters(Wavelab& w);
void editParameters(Wavelab& w);
void readParameterFile(Wavelab& w);
void writeParameterFile(Wavelab& w);

}  // namespace wavelab
