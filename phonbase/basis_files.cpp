// The six operations on the basis files: phonema.c7 (names), phonlen.c7 (length codes) and
// BASREZ.C7 (the periods). Each is the exact image of its table.
//
// A load that fails leaves its table as it was: the file is read aside and put in place only
// when the read succeeded. For the basis that matters most, because its load clears the table
// first: a missing file must not wipe a basis that was never saved.
#include <algorithm>
#include <array>

#include "pc/pc.h"
#include "common/speech/file_blocks.h"
#include "phonbase/phonbase.h"

namespace phonbase {

namespace {

constexpr std::string_view kNamesFile = "phonema.c7";
constexpr std::string_view kLengthsFile = "phonlen.c7";
constexpr std::string_view kBasisFile = "BASREZ.C7";

// Reads up to table.size() bytes of the file; on success the first `count` bytes of the table
// are replaced (the rest kept unless `clearFirst`). The error is shown.
void loadTable(Phonbase& p, std::string_view name, std::span<std::uint8_t> table, bool clearFirst) {
  std::array<std::uint8_t, kBasisBytes> aside{};
  std::uint16_t count = static_cast<std::uint16_t>(table.size());
  const int error = speech::readFileBlock(p.pc.dos, name, std::span(aside).first(table.size()), 0, count);
  if (error == speech::kFileDone) {
    if (clearFirst) std::fill(table.begin(), table.end(), std::uint8_t{0});
    std::copy_n(aside.begin(), count, table.begin());
  }
  showFileError(p, error);
}

void saveTable(Phonbase& p, std::string_view name, std::span<const std::uint8_t> bytes) {
  showFileError(p, speech::writeFileBlock(p.pc.dos, name, bytes));
}

}  // namespace

bool voiceless(const Phonbase& p, int n) {
  return (p.Basis[static_cast<std::size_t>(n & 0xFF) * kPeriodBytes] & 1) != 0;
}

void setVoiceless(Phonbase& p, int n, bool on) {
  auto& first = p.Basis[static_cast<std::size_t>(n & 0xFF) * kPeriodBytes];
  first = static_cast<std::int8_t>(on ? (first | 1) : (first & ~1));
}

std::span<std::uint8_t, kBasisBytes> basisBytes(Phonbase& p) {
  return std::span<std::uint8_t, kBasisBytes>(reinterpret_cast<std::uint8_t*>(p.Basis.data()), kBasisBytes);
}

void loadNames(Phonbase& p) { loadTable(p, kNamesFile, p.PhonemeNames, false); }
void saveNames(Phonbase& p) { saveTable(p, kNamesFile, p.PhonemeNames); }
void loadLengths(Phonbase& p) { loadTable(p, kLengthsFile, p.PhonemeLengths, false); }
void saveLengths(Phonbase& p) { saveTable(p, kLengthsFile, p.PhonemeLengths); }
void loadBasis(Phonbase& p) { loadTable(p, kBasisFile, basisBytes(p), true); }

// The periods up to the first phoneme among 0..251 named "***" (all 252 when none is).
void saveBasis(Phonbase& p) {
  const auto count = static_cast<std::size_t>(speech::basisPeriodCount(p.PhonemeNames)) * kPeriodBytes;
  saveTable(p, kBasisFile, basisBytes(p).first(count));
}

}  // namespace phonbase
