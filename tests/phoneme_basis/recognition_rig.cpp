/*
 * Loads the trained recogniser and the recorded corpus, measures the held-out sentences once, and
 * hands every caller the same result.
 */
#include "recognition_rig.h"

namespace basistest {

const Yardstick* yardstick() {
  // A null result is kept too, so a failed load is not tried again.
  static const std::unique_ptr<Yardstick> y = []() -> std::unique_ptr<Yardstick> {
    auto recogniser = analysis::PhoneRecogniser::read(RECOGNISER_MODEL);
    if (!recogniser || !defaultBasis().fromCorpus) return nullptr;
    auto s = std::make_unique<Yardstick>();
    s->corpus = std::make_unique<basisgen::MeasuredCorpus>(PHONEME_CORPUS_DIR);
    if (s->corpus->utterances.empty()) return nullptr;
    s->recogniser = *recogniser;
    s->measure = basisgen::measureHeldOut(s->recogniser, defaultBasis(), *s->corpus);
    return s;
  }();
  return y.get();
}

}  // namespace basistest
