// The whole way from a folder of takes to a basis: each take read and checked, aligned to its
// prompt spoken with the default basis, the alignment refined on the speaker's own sounds, the
// basis cut and written beside the old one, and a report of where every name came from.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/voicebasis/prompts.h"
#include "tools/voicebasis/voice_cut.h"

namespace voice {

struct TakeProblem {
  std::string prompt;  // its name
  std::string message;
};

struct MadeBasis {
  std::vector<TakeProblem> problems;
  std::vector<AlignedTake> takes;  // the takes cut from
  VoiceBasisReport report;
  std::string error;  // why nothing was written; empty when the basis was written
};

struct MakeOptions {
  std::filesystem::path takes;         // NAME.wav of each prompt
  std::filesystem::path defaultBasis;  // the folder of the default's three files
  std::filesystem::path output;        // where phonema.c7, phonlen.c7, BASREZ.C7 go
  bool skipBad = false;                // leave bad or missing takes out instead of stopping
};

MadeBasis makeVoiceBasis(const std::vector<Prompt>& prompts, const MakeOptions& options);

// The report as text: the takes' problems, where each name came from, the names that kept the
// default voice.
std::string reportText(const MadeBasis& made);

// The aligned takes' boundaries corrected by how far this alignment lies, on average, from
// hand-checked labels between each kind of sounds (measured once on the corpus's training
// sentences, see README.md).
void calibrateBoundaries(std::vector<basisgen::LabelledPhone>& phones);

}  // namespace voice
