// Trains the phone-class recogniser on the training sentences' natural recordings and writes
// its model:   train_recogniser <corpus folder> <model file>
// Without the corpus it says so in one line and writes nothing (the measurements that need the
// model skip).
#include <cstdio>
#include <filesystem>

#include "data/phoneme_basis/recognition.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: train_recogniser <corpus folder> <model file>\n");
    return 2;
  }
  basisgen::MeasuredCorpus corpus(argv[1]);
  if (corpus.utterances.empty()) {
    std::printf("train_recogniser: no recorded corpus at %s: no recogniser model\n", argv[1]);
    std::filesystem::remove(argv[2]);
    return 0;
  }
  const auto recogniser = basisgen::trainRecogniser(corpus);
  if (!recogniser.write(argv[2])) {
    std::fprintf(stderr, "train_recogniser: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
