// The phone-class recogniser as the yardstick of a basis. It is trained on the natural
// recordings of the training sentences only, captured at 8 bits and 10,000 samples/s the way the
// basis is cut; it then scores the held-out sentences twice: the natural recording, and the basis
// speaking the same text through the text conversion, typed as a user types it in lines that fit
// the editor (80 characters, 256 entries, the buffer). The spoken frames are aligned to the
// recording's labels phone by phone: the sound units of the spoken description are matched to
// the labelled phones (an edit-distance alignment of their classes), and time inside each matched
// pair maps proportionally; a frame is recognised when the recogniser gives it the class of the
// label at the matching time of the recording.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/analysis/phone_recogniser.h"
#include "common/speech/assembly.h"
#include "data/phoneme_basis/basis_names.h"
#include "data/phoneme_basis/basis_speech.h"
#include "data/phoneme_basis/corpus.h"

namespace basisgen {

// The corpus as the measurements read it.
struct MeasuredCorpus {
  explicit MeasuredCorpus(const std::filesystem::path& folder);
  std::filesystem::path folder;
  std::vector<Utterance> utterances;
  StressLexicon lexicon;
  double captureGain = 0;  // 16-bit sample -> 8-bit, as the generator captures
  Recordings recordings;
  const Utterance* find(std::string_view id) const;
};

// The class of a corpus label ("pau" silence); -1 for none.
int phoneClassOfLabel(std::string_view label);

// The recording as the 8-bit work buffer holds it.
std::vector<double> captured8(const std::vector<double>& x, double gain);

// Trained on every training sentence's frames, each labelled with the phone at its centre.
analysis::PhoneRecogniser trainRecogniser(MeasuredCorpus& corpus);

// A corpus text typed as lines (CP866, stresses marked) that each fit one description.
std::vector<std::string> typedLines(const BasisFiles& basis, const Utterance& u, const StressLexicon& lexicon);

struct SpokenSegment {
  int phoneClass = -1;
  double start = 0, end = 0;  // samples of the spoken sentence
};

struct SpokenSentence {
  std::vector<double> samples;  // 8-bit; the lines one after another, a word's closing pause between them
  std::vector<SpokenSegment> segments;
};

SpokenSentence speakSentence(const BasisFiles& basis, const Utterance& u, const StressLexicon& lexicon,
                             speech::AssemblyState& state);

// From the first labelled sound to the last (the pauses before and after left out).
double recordedSeconds(const Utterance& u);

struct SentenceMeasure {
  std::string id;
  analysis::RecognitionTally natural, spoken;
  double recordedSeconds = 0;  // from the first labelled sound to the last
  double spokenSeconds = 0;
};

struct HeldOutMeasure {
  std::vector<SentenceMeasure> sentences;
  analysis::RecognitionTally natural, spoken;
  double meanDurationRatio() const;  // spoken / recorded, averaged over the sentences
};

// Every held-out sentence measured.
HeldOutMeasure measureHeldOut(const analysis::PhoneRecogniser& recogniser, const BasisFiles& basis,
                              MeasuredCorpus& corpus);

}  // namespace basisgen
