// A prompt spoken with a basis, and where each of its sounds lies: the assembly lays the
// description's entries one after another, so the sample where every entry ends is known
// exactly, and with it where each sound of the words begins and ends. This is the reference a
// recording of the same prompt is aligned to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/phoneme_basis/basis_speech.h"
#include "data/phoneme_basis/corpus.h"

namespace voice {

struct SpokenPrompt {
  std::vector<double> samples;                  // 10,000 samples/s, the 8-bit scale
  std::vector<basisgen::LabelledPhone> phones;  // the corpus's labels, "pau" between words
};

// The typed lines (CP866, "/" after a stressed vowel) spoken one after another, each as
// phonbase's Ctrl+F6 enters it and F10 assembles it, with `pauseSeconds` of silence before,
// between and after them.
SpokenPrompt speakPrompt(const basisgen::BasisFiles& basis, const std::vector<std::string>& lines,
                         double pauseSeconds = 0.3);

}  // namespace voice
