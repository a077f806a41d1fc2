// The default basis as the build wrote it, and phonemes assembled from it the way phonbase and
// the driver assemble them: one phoneme held over entries of 12 units at one pitch period.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/speech/assembly.h"
#include "common/speech/names.h"

namespace basistest {

struct DefaultBasis {
  std::array<std::uint8_t, speech::kNamesFileBytes> names{};
  std::array<std::uint8_t, 256> lengths{};
  std::array<std::uint8_t, speech::kBasisBytes> periods{};
  bool fromCorpus = false;  // cut from the recordings (their notice lies beside the files)
  int count = 0;            // periods before the first "***"

  int phoneme(const std::string& cp866Name) const { return speech::findPhoneme(names, cp866Name); }
  bool voiceless(int n) const { return periods[static_cast<std::size_t>(n) * 128] & speech::kVoicelessFlag; }
};

// Read once from DEFAULT_DATA_DIR.
const DefaultBasis& defaultBasis();

// A description holding phoneme n for at least `samples` samples at monotone period P (entries
// of 12 units, no increments), then a pause.
std::vector<std::uint8_t> heldDescription(int n, int P, std::size_t samples);

// The phoneme held: assembleSpeech into a 64 KiB work buffer from offset 512, as 8-bit samples.
std::vector<double> assembleHeld(const DefaultBasis& basis, int n, int P, std::size_t samples,
                                 speech::AssemblyState& state);

// Any description assembled into the wide shadow from offset 512: the true sums, PlayCount long.
std::vector<int> assembleWide(const DefaultBasis& basis, const std::vector<std::uint8_t>& image,
                              speech::AssemblyState& state);

// A typed line (CP866) as phonbase's Ctrl+F6 enters it from entry 0 with this basis's names and
// lengths: the description block's 513 bytes.
std::vector<std::uint8_t> describe(const DefaultBasis& basis, std::string_view line);

}  // namespace basistest
