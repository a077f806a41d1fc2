/*
 * Reading and writing handle the same layout from opposite ends. readDictionary checks the whole
 * table before it cuts the file into views, and these point into the caller's bytes, which must
 * outlive the result. writeDictionary turns the elements into lengths, lets dictionaryTable build
 * and limit the table, then appends the bytes in the same order.
 */
#include "common/speech/dictionary.h"

namespace speech {

namespace {

std::uint16_t wordAt(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

void appendWord(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Offsets count from byte 2 of the file.
constexpr std::size_t kOffsetBase = 2;

DictionaryRead refused(DictionaryFault fault) {
  DictionaryRead r;
  r.fault = fault;
  return r;
}

}  // namespace

DictionaryRead readDictionary(std::span<const std::uint8_t> file) {
  using enum DictionaryFault;
  if (file.size() < 4) return refused(TableOutsideFile);
  const std::size_t n = wordAt(file, 0);
  // Words 1 … n + 1 are o(0) … o(n): the table ends at byte 2n + 4.
  const std::size_t tableEnd = 2 * n + 4;
  if (tableEnd > file.size()) return refused(TableOutsideFile);
  auto offset = [&](std::size_t i) -> std::size_t { return wordAt(file, 2 + 2 * i); };
  // With n = 2 the table fills bytes 0 … 7, so o(0) must be 6 and element 0 starts at byte 8. From
  // n = 32,767 on, 2n + 2 no longer fits a word and no file can pass.
  if (offset(0) != 2 * n + 2) return refused(OffsetsOutOfOrder);
  // Equal offsets are allowed and give an empty element. Since no offset falls, the subtractions
  // below cannot wrap and o(n) is the largest, so one test against the file size covers every
  // element.
  for (std::size_t i = 0; i < n; ++i)
    if (offset(i + 1) < offset(i)) return refused(OffsetsOutOfOrder);
  if (offset(n) + kOffsetBase > file.size()) return refused(ElementsOutsideFile);

  DictionaryRead r;
  r.elements.reserve(n);
  for (std::size_t i = 0; i < n; ++i)
    r.elements.push_back(file.subspan(offset(i) + kOffsetBase, offset(i + 1) - offset(i)));
  r.elementBytes = file.subspan(offset(0) + kOffsetBase, offset(n) - offset(0));
  return r;
}

std::uint32_t dictionaryFileSize(std::size_t count, std::uint32_t elementBytes) {
  return static_cast<std::uint32_t>(2 * (count + 2)) + elementBytes;
}

std::optional<std::vector<std::uint8_t>> dictionaryTable(std::span<const std::uint16_t> lengths) {
  std::uint32_t total = 0;
  for (std::uint16_t l : lengths) total += l;
  if (dictionaryFileSize(lengths.size(), total) > kDictionaryMaxFileBytes) return std::nullopt;
  std::vector<std::uint8_t> table;
  table.reserve(2 * lengths.size() + 4);
  appendWord(table, static_cast<std::uint32_t>(lengths.size()));
  // Lengths 4, 0 and 6 give the offsets 8, 12, 12, 18 and a file of 20 bytes.
  std::uint32_t at = static_cast<std::uint32_t>(2 * lengths.size() + 2);
  appendWord(table, at);
  for (std::uint16_t l : lengths) {
    at += l;
    appendWord(table, at);
  }
  return table;
}

std::optional<std::vector<std::uint8_t>> writeDictionary(std::span<const std::span<const std::uint8_t>> elements) {
  std::vector<std::uint16_t> lengths;
  lengths.reserve(elements.size());
  for (const auto& e : elements) {
    // Without this test the cast would turn a length of 65,536 into 0, and the table would
    // disagree with the bytes appended.
    if (e.size() > 0xFFFF) return std::nullopt;
    lengths.push_back(static_cast<std::uint16_t>(e.size()));
  }
  auto file = dictionaryTable(lengths);
  if (!file) return std::nullopt;
  for (const auto& e : elements) file->insert(file->end(), e.begin(), e.end());
  return file;
}

}  // namespace speech
