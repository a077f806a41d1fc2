// Cutting basis periods out of recorded speech with the signal editor's own cuts, as a person
// does it in phonbase: the stretch around the cursor "captured" into the 8-bit work buffer at
// one input level (clipped as the converter clips), then F5 (cutVoicedPeriod) or Ctrl+F5
// (cutVoicelessSegment); and F7 (scalePeriodWindow) on a period.
#pragma once

#include <cstdint>
#include <vector>

#include "data/phoneme_basis/basis_image.h"
#include "pc/memory.h"

namespace basisgen {

class PeriodCutter {
 public:
  // `gain`: recording sample (16-bit scale) -> work-buffer sample.
  explicit PeriodCutter(double gain);

  // The period cut at `cursor` of the recording (10,000 samples/s): voiced 128 samples from 32
  // before the cursor, voiceless 64 from the cursor.
  Period cut(const std::vector<double>& x, std::size_t cursor, bool voiced);

  // The period scaled by k (bit 0 of sample 0 kept).
  Period scale(const Period& p, double k);

 private:
  Period window() const;

  double gain_;
  pc::Memory memory_;
  pc::SegmentView buffer_;
};

}  // namespace basisgen
