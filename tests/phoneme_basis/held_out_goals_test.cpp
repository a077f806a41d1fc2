// The held-out sentences measured once (a few seconds; every check of the measure is in this one
// test, so the measure is made once): the recogniser the build trained hears natural speech as it
// should, and the generated basis speaking the same sentences keeps to its goals.
#include <gtest/gtest.h>

#include "common/analysis/phone_recogniser.h"
#include "recognition_rig.h"

namespace basistest {
namespace {

TEST(HeldOutSentences, RecognisedAndTimedAsTheGoalsAsk) {
  const Yardstick* y = yardstick();
  if (!y) GTEST_SKIP() << "no recorded corpus installed: no recogniser model";
  const auto& natural = y->measure.natural;
  const auto& spoken = y->measure.spoken;
  EXPECT_EQ(y->measure.sentences.size(), 100u);

  // The recogniser on natural speech at 8 bits: two in three speech frames, and well above
  // chance (1 in 22) in every class.
  EXPECT_GE(natural.speechRate(), 0.62);
  for (int k = 0; k < analysis::kPhoneClasses; ++k) {
    EXPECT_GE(natural.frames(k), 300u) << analysis::phoneClassName(k);
    EXPECT_GE(natural.rate(k), 0.25) << analysis::phoneClassName(k);
  }

  // The basis speaking the same sentences: no worse than the first corpus basis (77 %).
  EXPECT_GE(spoken.speechRate() / natural.speechRate(), 0.75);
}

}  // namespace
}  // namespace basistest
