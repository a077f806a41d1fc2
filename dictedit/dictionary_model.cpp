/*
 * Keeps the table of elements in step with the arena that holds their bytes and with a running
 * byte total. Adding works in a fixed order: the limits are checked, arena space is taken, and
 * only then does the table change, so a refusal leaves the dictionary as it was. Inserting,
 * removing and appending leave CurrentElement alone, so after a removal at N the same number names
 * the element that followed.
 */
#include "dictedit/dictionary_model.h"

#include <algorithm>

namespace dictedit {

namespace {

// Counts the file's header as well as the bytes: a first element of 513 bytes makes a file of 2 ×
// (1 + 2) + 513 = 519.
bool fileWouldFit(const PhoneticDictionary& d, std::size_t moreElements, std::uint32_t moreBytes) {
  return d.ElementCount + moreElements <= kMaxElements &&
         speech::dictionaryFileSize(d.ElementCount + moreElements, d.elementBytes + moreBytes) <=
             speech::kDictionaryMaxFileBytes;
}

void copyIn(const PhoneticDictionary& d, std::uint16_t offset, std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i)
    d.ElementArena.view().setU8(static_cast<std::uint16_t>(offset + i), bytes[i]);
}

}  // namespace

std::uint32_t dictionaryFileBytes(const PhoneticDictionary& d) {
  return speech::dictionaryFileSize(d.ElementCount, d.elementBytes);
}

Fit insertElement(PhoneticDictionary& d, std::uint16_t at, std::span<const std::uint8_t> bytes) {
  // The size is tested before it is narrowed: 65,536 bytes would otherwise become length 0.
  if (at > d.ElementCount || bytes.size() > 0xFFFF) return Fit::NoMemory;
  const auto length = static_cast<std::uint16_t>(bytes.size());
  if (!fileWouldFit(d, 1, length)) return Fit::NoMemory;
  const auto block = d.ElementArena.allocate(length);
  if (!block) return Fit::NoMemory;
  auto& table = d.ElementTable;
  // Shifts from the back because the ranges overlap; the check above left room for one more entry.
  std::copy_backward(table.begin() + at, table.begin() + d.ElementCount, table.begin() + d.ElementCount + 1);
  table[at] = ElementEntry{*block, length};
  copyIn(d, *block, bytes);
  ++d.ElementCount;
  d.elementBytes += length;
  return Fit::Done;
}

void removeElement(PhoneticDictionary& d, std::uint16_t at) {
  if (at >= d.ElementCount) return;
  auto& table = d.ElementTable;
  // The entry is read here, before the shift below overwrites it.
  d.ElementArena.release(table[at].offset, table[at].length);
  d.elementBytes -= table[at].length;
  std::copy(table.begin() + at + 1, table.begin() + d.ElementCount, table.begin() + at);
  --d.ElementCount;
  table[d.ElementCount] = ElementEntry{};
}

void clearElements(PhoneticDictionary& d) {
  for (std::uint16_t i = 0; i < d.ElementCount; ++i)
    d.ElementArena.release(d.ElementTable[i].offset, d.ElementTable[i].length);
  d.ElementTable.fill(ElementEntry{});
  d.ElementCount = 0;
  d.CurrentElement = 0;
  d.elementBytes = 0;
}

Fit appendElements(PhoneticDictionary& d, const speech::DictionaryRead& file) {
  if (!file.ok()) return Fit::NoMemory;
  const std::size_t n = file.elements.size();
  // A checked file's elements total o(n) − o(0) ≤ 65,533 bytes.
  const auto total = static_cast<std::uint16_t>(file.elementBytes.size());
  if (!fileWouldFit(d, n, total)) return Fit::NoMemory;
  const auto block = d.ElementArena.allocate(total);
  if (!block) return Fit::NoMemory;
  copyIn(d, *block, file.elementBytes);
  // Element i lies in the block where it lay among the file's elements.
  for (std::size_t i = 0; i < n; ++i) {
    // With the block at 1000, an element 20 bytes into the file's element bytes gets offset 1020.
    const auto within = static_cast<std::uint16_t>(file.elements[i].data() - file.elementBytes.data());
    d.ElementTable[d.ElementCount + i] =
        ElementEntry{static_cast<std::uint16_t>(*block + within), static_cast<std::uint16_t>(file.elements[i].size())};
  }
  d.ElementCount = static_cast<std::uint16_t>(d.ElementCount + n);
  d.elementBytes += total;
  return Fit::Done;
}

// The caller makes sure that i is an element: with a full table N can be 1,024, one past the last
// entry.
pc::FarPtr elementAddress(const PhoneticDictionary& d, std::uint16_t i) {
  return d.ElementArena.at(d.ElementTable[i].offset);
}

// The result is a copy, so it outlives the element's removal.
std::vector<std::uint8_t> elementBytes(const PhoneticDictionary& d, std::uint16_t i) {
  const ElementEntry e = d.ElementTable[i];
  std::vector<std::uint8_t> bytes(e.length);
  for (std::uint16_t k = 0; k < e.length; ++k)
    bytes[k] = d.ElementArena.view().u8(static_cast<std::uint16_t>(e.offset + k));
  return bytes;
}

}  // namespace dictedit
