// The paraphonetic description as it lives in memory and in `.PC7` files: one block of 513
// bytes, the monotone pitch period first, then 256 entries of (phoneme, attribute). A `.PC7`
// file is an image of a slice of this block; a dictionary element holds the same image.
//
// Phoneme byte: 0..250 a basis phoneme, 251 blend, 252 half, 253 quarter, 254 eighth (the
// modifier codes), 255 pause. Attribute byte: length code in bits 7..5, the increment's sign in
// bit 4 (1 = negative), increment code in bits 3..0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace speech {

inline constexpr int kDescriptionEntries = 256;
inline constexpr std::size_t kDescriptionImageBytes = 1 + 2 * kDescriptionEntries;  // 513

inline constexpr std::uint8_t kBlendCode = 251;
inline constexpr std::uint8_t kHalfCode = 252;
inline constexpr std::uint8_t kQuarterCode = 253;
inline constexpr std::uint8_t kEighthCode = 254;
inline constexpr std::uint8_t kPausePhoneme = 255;
inline constexpr std::uint8_t kLastBasisPhoneme = 250;

inline constexpr std::uint8_t kLengthBits = 0xE0;
inline constexpr std::uint8_t kIncrementBits = 0x1F;  // sign and code
inline constexpr std::uint8_t kIncrementSign = 0x10;
inline constexpr std::uint8_t kIncrementCode = 0x0F;
inline constexpr std::uint8_t kEmptyAttribute = 0xE0;  // length code 7, no increment
inline constexpr std::uint8_t kInitialMonotonePeriod = 100;
inline constexpr std::uint8_t kMinMonotonePeriod = 40;
inline constexpr std::uint8_t kMaxMonotonePeriod = 179;
inline constexpr int kUnitSamples = 128;  // one length unit
inline constexpr int kMaxIncrement = 23;

struct DescriptionEntry {
  std::uint8_t phoneme = kPausePhoneme;
  std::uint8_t attribute = kEmptyAttribute;
  friend bool operator==(const DescriptionEntry&, const DescriptionEntry&) = default;
};

// A new block: period 100 and 256 empty entries (255, E0h), the pause of length code 7.
struct DescriptionBlock {
  std::uint8_t MonotonePeriod = kInitialMonotonePeriod;
  std::array<DescriptionEntry, kDescriptionEntries> Description{};
};
static_assert(sizeof(DescriptionEntry) == 2 && sizeof(DescriptionBlock) == kDescriptionImageBytes,
              "the block is the file's image byte for byte");

// The block's 513 bytes in file order.
std::span<std::uint8_t, kDescriptionImageBytes> imageBytes(DescriptionBlock& block);
std::span<const std::uint8_t, kDescriptionImageBytes> imageBytes(const DescriptionBlock& block);

// ---- Attribute codes ----------------------------------------------------------------------

// Length code 0..7 -> units of 128 samples: 1, 2, 3, 4, 5, 7, 9, 12.
int lengthUnits(int lengthCode);
inline int lengthCodeOf(std::uint8_t attribute) { return attribute >> 5; }
inline int unitsOf(std::uint8_t attribute) { return lengthUnits(lengthCodeOf(attribute)); }
// Increment code 0..15 -> magnitude: 0..7 themselves, then 9, 11, ... 23.
int incrementMagnitude(int code);
// The attribute's signed increment in samples of pitch period.
int signedIncrement(std::uint8_t attribute);
// A typed length (reduced modulo 13 here) -> length code: 0, 1 -> 0; 2 -> 1; 3 -> 2; 4 -> 3;
// 5, 6 -> 4; 7, 8 -> 5; 9, 10 -> 6; 11, 12 -> 7.
int lengthCodeFor(int length);
// A signed increment -> sign bit and code: the magnitude limited to 23, an even magnitude of 8
// or more rounded up to the next odd one.
std::uint8_t incrementCodeFor(int increment);

// ---- The image ----------------------------------------------------------------------------

// n: the last entry whose phoneme is not 255, searching down from 255 and stopping at 1.
int lastUsedEntry(const DescriptionBlock& block);
// What a file written from the block holds: the first 2n + 3 bytes (odd, 5..513).
std::span<const std::uint8_t> writtenImage(const DescriptionBlock& block);
// The room a read at entry c has: the block from the byte before entry c, 513 - 2c bytes.
std::size_t readRoomAt(int c);
// A file read with the cursor at entry c: at most 513 - 2c bytes land from the byte before
// entry c on; for c > 0 that byte (entry c - 1's attribute) keeps its value, so only c = 0
// takes the file's period byte. Returns the count of file bytes taken.
std::size_t readImageAt(DescriptionBlock& block, int c, std::span<const std::uint8_t> file);

}  // namespace speech
