// The paraphonetic description as it lives in memory and in `.PC7` files: one block of 513
// bytes, the monotone pitch period first, then 256 entries of (phoneme, attribute). A `.PC7`
// file is an image of a slice of this block; a dictionary element holds the same image.
//
// Phoneme byte: 0..250 a basis phoneme, 251 blend, 252 half, 253 quarter, 254 eighth (the
// modifier codes), 255 pause. Attribute byte: see attribute.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/speech/attribute.h"

namespace speech {

inline constexpr int kDescriptionEntries = 256;
inline constexpr std::size_t kDescriptionImageBytes = 1 + 2 * kDescriptionEntries;  // 513

inline constexpr std::uint8_t kLastBasisPhoneme = 250;
inline constexpr std::uint8_t kBlendCode = 251;    // current phoneme blended into the next one
inline constexpr std::uint8_t kHalfCode = 252;     // current phoneme again at 1/2
inline constexpr std::uint8_t kQuarterCode = 253;  // at 1/4
inline constexpr std::uint8_t kEighthCode = 254;   // at 1/8
inline constexpr std::uint8_t kPausePhoneme = 255;

inline constexpr std::uint8_t kIncrementBits = 0x1F;   // sign and code
inline constexpr std::uint8_t kEmptyAttribute = 0xE0;  // length code 7, no increment
inline constexpr std::uint8_t kInitialMonotonePeriod = 100;
inline constexpr std::uint8_t kMinMonotonePeriod = 40;
inline constexpr std::uint8_t kMaxMonotonePeriod = 179;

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

// ---- The image ----------------------------------------------------------------------------

// n: the last entry whose phoneme is not 255, searching down from 255 and stopping at 1
// (lastSoundingEntry of the block's image).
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
