/*
 * Views a description block as flat bytes, and uses that view to choose the part a file needs and
 * to lay a loaded file over the block from a cursor entry on. Entry k's phoneme is byte 1 + 2k, so
 * offset 2k is the byte just before it.
 */
#include "common/speech/description_image.h"

#include "common/speech/assembly.h"

#include <algorithm>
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

int lastUsedEntry(const DescriptionBlock& block) { return lastSoundingEntry(imageBytes(block)); }

std::span<const std::uint8_t> writtenImage(const DescriptionBlock& block) {
  // One period byte plus two for each of entries 0..n: n = 3 gives 9 bytes.
  return imageBytes(block).first(static_cast<std::size_t>(2 * lastUsedEntry(block) + 3));
}

std::size_t readRoomAt(int c) { return kDescriptionImageBytes - 2 * static_cast<std::size_t>(c & 0xFF); }

std::size_t readImageAt(DescriptionBlock& block, int c, std::span<const std::uint8_t> file) {
  const std::size_t start = 2 * static_cast<std::size_t>(c & 0xFF);
  const std::size_t count = std::min(file.size(), readRoomAt(c));
  const auto bytes = imageBytes(block);
  // `start` is at most 510, so this read stays inside the block even for an empty file.
  const std::uint8_t before = bytes[start];
  if (count > 0) std::memcpy(bytes.data() + start, file.data(), count);
  if (start > 0) bytes[start] = before;
  return count;
}

}  // namespace speech
