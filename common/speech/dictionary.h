// The phonetic dictionary file (".c7"): n, the number of elements; the offset table o(0) … o(n);
// then the elements back to back. All numbers are unsigned 16-bit little-endian. Offsets count
// from byte 2 of the file, so o(i) = 2n + 2 + (lengths of elements 0 … i − 1), element i is file
// bytes o(i) + 2 … o(i+1) + 1 and the file is o(n) + 2 bytes long; bytes after that are ignored.
//
// One reader for the editor and the speech driver: it checks every length and offset before any
// element is handed back, so nothing is ever read outside the file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace speech {

// Why a file is not a dictionary. The values are the driver's LoadDictionary results; NoSuchFile is
// the caller's (the reader only ever sees bytes).
enum class DictionaryFault : std::uint16_t {
  None = 0,
  NoSuchFile = 1,
  TableOutsideFile = 2,     // shorter than 4 bytes, or the offset table runs past the end
  OffsetsOutOfOrder = 3,    // o(0) is not 2n + 2, or an offset falls
  ElementsOutsideFile = 4,  // o(n) + 2 is past the end
};

// The longest start of a file that can matter: n = 65,535 needs 2 + 2 × 65,536 bytes of table
// before its o(0) can be told wrong. A reader given only this much of a longer file decides the
// same. (A consistent dictionary ends within 65,537 bytes: o(n) is a 16-bit number.)
inline constexpr std::size_t kDictionaryDecidingBytes = 2 + 2 * 65536;
// The longest dictionary file: o(n) = 65,535.
inline constexpr std::size_t kDictionaryMaxFileBytes = 65537;

struct DictionaryRead {
  DictionaryFault fault = DictionaryFault::None;
  // Element i's bytes, inside the bytes given to the reader. Empty on a fault.
  std::vector<std::span<const std::uint8_t>> elements;
  // All elements back to back (file bytes o(0) + 2 … o(n) + 1): one block holds them all.
  std::span<const std::uint8_t> elementBytes;
  bool ok() const { return fault == DictionaryFault::None; }
};

// Checks a dictionary file's bytes (at least its first kDictionaryDecidingBytes, or all of it) and
// hands back its elements. n = 0 with o(0) = 2 is an empty dictionary.
DictionaryRead readDictionary(std::span<const std::uint8_t> file);

// The size of the file these element lengths make, 2 × (n + 2) + the sum of the lengths.
std::uint32_t dictionaryFileSize(std::size_t count, std::uint32_t elementBytes);

// n and the offset table for elements of these lengths: the first 2n + 4 bytes of the file.
// Nothing when an offset would pass 65,535 (a file over 65,537 bytes).
std::optional<std::vector<std::uint8_t>> dictionaryTable(std::span<const std::uint16_t> lengths);

// The whole file of these elements, table and elements. Nothing when it would pass 65,537 bytes.
std::optional<std::vector<std::uint8_t>> writeDictionary(std::span<const std::span<const std::uint8_t>> elements);

}  // namespace speech
