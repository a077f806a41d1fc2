// PARAM.TAB's bytes: the rows with their 6-byte reals, and the zero filler.
#include "wavelab/param_table.h"

namespace wavelab {

namespace {

// Going through uint16_t makes the shift work on the bit pattern: -2 is stored as FE FF.
void putInt16(std::uint8_t* p, std::int16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}

// The bytes combine as a non-negative int, and the narrowing cast restores the sign: FE FF gives
// 65534, then -2.
std::int16_t getInt16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }

}  // namespace

ParameterEncodeResult encodeParameterFile(const ParameterTableRows& table, ParameterFileImage& image) {
  image.fill(0);  // the 192 filler bytes are zero
  for (std::size_t r = 0; r < table.size(); ++r) {
    std::uint8_t* p = image.data() + r * kParameterRowBytes;
    putInt16(p, table[r].TableNumber);
    // Offsets follow the two-byte table number: row index 1 starts at byte 14, so its duration
    // fills bytes 22 to 27.
    for (const auto& [value, offset] : {std::pair{table[r].Frequency, 2}, std::pair{table[r].Duration, 8}}) {
      const Real48Error error = encodeReal48(value, std::span<std::uint8_t, 6>(p + offset, 6));
      // The index becomes a 1-based row number, leaving 0 free to mean success.
      if (error != Real48Error::None) return {static_cast<int>(r) + 1, error};
    }
  }
  return {};
}

// Any six bytes decode to some real, so there is no failure result.
void decodeParameterRows(std::span<const std::uint8_t, kParameterRowsBytes> bytes, ParameterTableRows& table) {
  for (std::size_t r = 0; r < table.size(); ++r) {
    const std::uint8_t* p = bytes.data() + r * kParameterRowBytes;
    table[r].TableNumber = getInt16(p);
    table[r].Frequency = decodeReal48(std::span<const std::uint8_t, 6>(p + 2, 6));
    table[r].Duration = decodeReal48(std::span<const std::uint8_t, 6>(p + 8, 6));
  }
}

}  // namespace wavelab
