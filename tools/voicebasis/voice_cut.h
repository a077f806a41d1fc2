// A basis from one's own voice: the takes of the prompts, aligned, cut the way the default basis
// is cut from the corpus (the same candidates, choice, common factor and length codes), into a
// basis with the default's names in the default's order, so that every description and
// dictionary made with the default speaks the same words in the new voice. A name the takes
// give no token of keeps the default voice's period and length, and the report says so.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "data/phoneme_basis/basis_image.h"
#include "data/phoneme_basis/basis_speech.h"
#include "data/phoneme_basis/corpus.h"

namespace voice {

// One prompt as recorded: its name (the take is NAME.wav), its text and the lines it is spoken
// in, and the take's sounds once aligned.
struct AlignedTake {
  std::string name;
  std::string text;  // UTF-8
  std::vector<basisgen::LabelledPhone> phones;
};

struct NameSource {
  std::string name;  // CP866
  std::string take;  // the prompt it was cut from; empty: the default voice's period
  double seconds = 0;
};

struct VoiceBasisReport {
  double captureGain = 0, scale = 0;
  double medianF0Hz = 0;
  std::vector<NameSource> names;  // in the basis's order
  int fromTakes() const;
};

// `folder` holds the takes as NAME.wav.
basisgen::BasisImage cutVoiceBasis(const std::filesystem::path& folder, const std::vector<AlignedTake>& takes,
                                   const basisgen::BasisFiles& defaultBasis, VoiceBasisReport& report);

}  // namespace voice
