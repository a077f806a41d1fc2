// The recogniser the build trained and the held-out sentences measured with it on the default
// basis, once per test run (a few seconds).
#pragma once

#include <memory>

#include "basis_rig.h"
#include "data/phoneme_basis/recognition.h"

namespace basistest {

struct Yardstick {
  std::unique_ptr<basisgen::MeasuredCorpus> corpus;
  analysis::PhoneRecogniser recogniser;
  basisgen::HeldOutMeasure measure;  // of the default basis
};

// Nothing without the recorded corpus (then the build trained no model).
const Yardstick* yardstick();

}  // namespace basistest
