#include "common/speech/description_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace speech {

std::span<std::uint8_t, kDescriptionImageBytes> imageBytes(DescriptionBlock& block) {
  return std::span<std::uint8_t, kDescriptionImageBytes>(reinterpret_cast<std::uint8_t*>(&block),
                                                         kDescriptionImageBytes);
}

std::span<const std::uint8_t, kDescriptionImageBytes> imageBytes(const DescriptionBlock& block) {
  return std::span<const std::uint8_t, kDescriptionImageBytes>(reinterpret_cast<const std::uint8_t*>(&block),
                                                               kDescriptionImageBytes);
}

int lengthUnits(int lengthCode) {
  static constexpr std::array<int, 8> kUnits{1, 2, 3, 4, 5, 7, 9, 12};
  return kUnits[static_cast<std::size_t>(lengthCode & 7)];
}

int incrementMagnitude(int code) {
  code &= kIncrementCode;
  return code <= 7 ? code : 2 * code - 7;
}

int signedIncrement(std::uint8_t attribute) {
  const int magnitude = incrementMagnitude(attribute & kIncrementCode);
  return (attribute & kIncrementSign) ? -magnitude : magnitude;
}

int lengthCodeFor(int length) {
  static constexpr std::array<int, 13> kCodes{0, 0, 1, 2, 3, 4, 4, 5, 5, 6, 6, 7, 7};
  const int n = ((length % 13) + 13) % 13;
  return kCodes[static_cast<std::size_t>(n)];
}

std::uint8_t incrementCodeFor(int increment) {
  const int magnitude = std::min(std::abs(increment), kMaxIncrement);
  const int code = magnitude <= 7 ? magnitude : magnitude / 2 + 4;
  return static_cast<std::uint8_t>((increment < 0 ? kIncrementSign : 0) | code);
}

int lastUsedEntry(const DescriptionBlock& block) {
  int n = kDescriptionEntries - 1;
  while (n > 1 && block.Description[static_cast<std::size_t>(n)].phoneme == kPausePhoneme) --n;
  return n;
}

std::span<const std::uint8_t> writtenImage(const DescriptionBlock& block) {
  return imageBytes(block).first(static_cast<std::size_t>(2 * lastUsedEntry(block) + 3));
}

std::size_t readRoomAt(int c) { return kDescriptionImageBytes - 2 * static_cast<std::size_t>(c & 0xFF); }

std::size_t readImageAt(DescriptionBlock& block, int c, std::span<const std::uint8_t> file) {
  const std::size_t start = 2 * static_cast<std::size_t>(c & 0xFF);
  const std::size_t count = std::min(file.size(), readRoomAt(c));
  const auto bytes = imageBytes(block);
  const std::uint8_t before = bytes[start];
  if (count > 0) std::memcpy(bytes.data() + start, file.data(), count);
  if (start > 0) bytes[start] = before;
  return count;
}

}  // namespace speech
