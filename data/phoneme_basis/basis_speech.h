// Speaking with a basis as phonbase and the driver do: one phoneme held at a pitch period, or a
// typed line entered like phonbase's Ctrl+F6 and assembled with the shared assembly. The tests
// and the measurements of the basis use these.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "common/speech/assembly.h"
#include "common/speech/names.h"

namespace basisgen {

struct BasisFiles {
  std::array<std::uint8_t, speech::kNamesFileBytes> names{};
  std::array<std::uint8_t, 256> lengths{};
  std::array<std::uint8_t, speech::kBasisBytes> periods{};
  int count = 0;  // periods before the first "***"

  int phoneme(std::string_view cp866Name) const { return speech::findPhoneme(names, cp866Name); }
  bool voiceless(int n) const { return periods[static_cast<std::size_t>(n) * 128] & speech::kVoicelessFlag; }
};

// phonema.c7, phonlen.c7 and BASREZ.C7 of a folder (missing bytes stay zero).
BasisFiles readBasisFiles(const std::filesystem::path& folder);

// A description holding phoneme n for at least `samples` samples at monotone period P (entries
// of 12 units, no increments), then a pause.
std::vector<std::uint8_t> heldDescription(int n, int P, std::size_t samples);

// A typed line (CP866) entered from entry 0 as phonbase's Ctrl+F6 enters it, with this basis's
// names and lengths: the 513 bytes of the description block.
std::vector<std::uint8_t> describeLine(const BasisFiles& basis, std::string_view line);

// assembleSpeech of a description (up to its last sounding entry) into a 64 KiB work buffer from
// offset 512: the 8-bit samples, PlayCount long.
std::vector<double> assemble(const BasisFiles& basis, const std::vector<std::uint8_t>& image,
                             speech::AssemblyState& state);
// The same into the wide shadow: the true sums.
std::vector<int> assembleWide(const BasisFiles& basis, const std::vector<std::uint8_t>& image,
                              speech::AssemblyState& state);

}  // namespace basisgen
