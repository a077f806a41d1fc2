// The default basis cut from the recorded corpus, the way a person makes one in phonbase: the
// speech is "captured" into the 8-bit work buffer at one input level, a period is cut with the
// signal editor's own cuts (a voiced period at a pitch mark, a voiceless noise segment), and
// all periods are scaled together by one factor with the editor's scaling, so the speaker's
// relative loudness stays and nothing wraps when the periods overlap.
//
// For each name a token of the corpus is chosen: for a vowel the stressed token, in a hard or
// neutral context, with F0 95..125 Hz and formants steady over +-20 ms, whose period, held at
// pitch periods 60, 90 and 118, comes nearest the vowel's formant targets; for a consonant or a
// transition the token nearest the speaker's median (mel cepstrum and level over all tokens).
// Transitions are cut at the first period after the consonant-vowel boundary (the last one
// before a vowel-consonant boundary). Length codes come from the corpus's median durations.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/phoneme_basis/basis_image.h"

namespace basisgen {

struct ChosenToken {
  std::string name;       // CP866
  std::string utterance;  // "" for a period made without a token (the blank " ь")
  double seconds = 0;     // where the cut starts in the recording
  bool voiced = true;
  int lengthCode = 0;
  int candidates = 0;
  double f1Hz = 0, f2Hz = 0;  // vowels: the held period's medians at P = 90
  double targetSeconds = 0;   // the length the code aims at, before the rhythm's factor (0: fixed)
};

struct CorpusBasisReport {
  double captureGain = 0;    // 16-bit sample -> 8-bit work buffer
  double scale = 0;          // the one scaling factor of every period
  int heldPeak = 0;          // the largest sum of any held period at P 50..179 after scaling
  double lengthFactor = 1;   // the rhythm's factor on every sound's median length
  double durationRatio = 0;  // the training sample spoken against its recordings, with that factor
  std::vector<ChosenToken> tokens;
  std::vector<std::string> cutUtterances;  // every utterance a period was cut from
};

// `commonLines`: typed lines (CP866) of common words and phrases whose names come before the
// corpus's commonest. Empty when the folder holds no corpus, or one that gives no token of some
// vowel (its recordings missing or unreadable).
// `numbers`: the phoneme number each name had (CP866 name -> number); a name that stays keeps
// it, a new one takes the first number no kept name holds.
std::optional<BasisImage> corpusBasis(const std::filesystem::path& folder, const std::vector<std::string>& commonLines,
                                      const std::map<std::string, int>& numbers, CorpusBasisReport& report);

// The numbers file: "number<tab>|name|" lines (UTF-8; "#" lines left out), names in CP866.
std::map<std::string, int> readPhonemeNumbers(const std::filesystem::path& file);

// The lines of a text file (UTF-8, "#" lines left out), in CP866.
std::vector<std::string> readTypedLines(const std::filesystem::path& file);

}  // namespace basisgen
