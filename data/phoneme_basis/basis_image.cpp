/*
 * Builds the basis in memory and saves it as three files. addPhoneme hands out numbers from the
 * shared `used` counter, and finish fills the records from that counter on, so it has to run after
 * the last phoneme. The saved period bytes are sized by the names, not by `used`, so the end names
 * that finish writes decide how much is saved.
 */
#include "data/phoneme_basis/basis_image.h"

#include <cstdio>
#include <fstream>

#include "common/speech/names.h"

namespace basisgen {

void setName(BasisImage& basis, int n, std::string_view cp866) { speech::setName(basis.names, n, cp866); }

std::string nameOf(const BasisImage& basis, int n) { return speech::shownName(basis.names, n); }

int addPhoneme(BasisImage& basis, std::string_view cp866Name, int lengthCode, const Period& period) {
  if (basis.used >= kFirstReserved) return -1;
  const int n = basis.used++;
  setName(basis, n, cp866Name);
  // Only the low three bits are kept, so a length code of 9 would be stored as 1.
  basis.lengths[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(lengthCode & 7);
  for (std::size_t i = 0; i < kPeriodBytes; ++i)
    basis.periods[static_cast<std::size_t>(n) * kPeriodBytes + i] = static_cast<std::uint8_t>(period[i]);
  return n;
}

void finish(BasisImage& basis, ReservedLengths reserved) {
  // With 200 phonemes used, records 200 to 250 are closed; with all 251 used the loop writes
  // nothing.
  for (int n = basis.used; n < kFirstReserved; ++n) {
    setName(basis, n, speech::kBasisEndName);
    basis.lengths[static_cast<std::size_t>(n)] = 0;
  }
  // 251 and 254 are not produced by the text conversion; naming them lets F6 type every
  // modifier code ("_+" for the blend of the current phoneme into the next).
  setName(basis, 251, "_+");
  setName(basis, 252, "_2");
  setName(basis, 253, "_4");
  setName(basis, 254, "_8");
  setName(basis, kPausePhoneme, "   ");
  for (int n = 251; n <= 254; ++n)
    basis.lengths[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(reserved.modifier);
  basis.lengths[kPausePhoneme] = static_cast<std::uint8_t>(reserved.pause);
}

// The result is a view into `basis`, which must outlive it; 200 periods give 25,600 bytes.
std::span<const std::uint8_t> basisFileBytes(const BasisImage& basis) {
  const auto m = static_cast<std::size_t>(speech::basisPeriodCount(basis.names));
  return std::span<const std::uint8_t>(basis.periods).first(m * kPeriodBytes);
}

namespace {

std::string writeWhole(const std::string& path, std::span<const std::uint8_t> bytes) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the rename brings out a failed open or write while the old file still
    // stands.
    if (!out.flush()) return temporary + ": cannot write";
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return path + ": cannot replace";
  return {};
}

}  // namespace

// The first error skips the remaining files, but those already renamed stay replaced.
std::string writeBasisFiles(const BasisImage& basis, const std::string& folder) {
  std::string error = writeWhole(folder + "/phonema.c7", basis.names);
  if (error.empty()) error = writeWhole(folder + "/phonlen.c7", basis.lengths);
  if (error.empty()) error = writeWhole(folder + "/BASREZ.C7", basisFileBytes(basis));
  return error;
}

}  // namespace basisgen
