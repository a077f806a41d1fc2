/*
 * Cuts and scales basis periods by running the phonbase routines on a private work buffer. Both
 * public calls load samples there, let the routine change them and read the period back from
 * offset 0. The buffer is shared between calls, so one cutter cannot serve two threads at once.
 */
#include "data/phoneme_basis/period_cutter.h"

#include <algorithm>
#include <cmath>

#include "phonbase/period_cuts.h"

namespace basisgen {

namespace {

constexpr std::uint16_t kSegment = 0x1000;
constexpr std::uint16_t kAt = 4096;  // where the cursor lies in the work buffer
constexpr int kReach = 160;          // the cuts read 32 before the cursor to 95 after it

}  // namespace

PeriodCutter::PeriodCutter(double gain) : gain_(gain), buffer_(memory_, kSegment) {}

Period PeriodCutter::cut(const std::vector<double>& x, std::size_t cursor, bool voiced) {
  for (int i = -kReach; i < kReach; ++i) {
    // Signed, because a cursor near the start reaches before the recording: cursor 100 with i =
    // -160 gives -60, which is stored as 0.
    const long long source = static_cast<long long>(cursor) + i;
    double v = source >= 0 && source < static_cast<long long>(x.size()) ? x[static_cast<std::size_t>(source)] * gain_
                                                                        : 0;
    // Clipping has to precede the narrowing cast: 130.4 becomes 127, while -3 fits and is stored
    // as 0xFD.
    v = std::clamp(std::round(v), -128.0, 127.0);
    buffer_.setU8(static_cast<std::uint16_t>(kAt + i), static_cast<std::uint8_t>(static_cast<std::int8_t>(v)));
  }
  if (voiced)
    phonbase::cutVoicedPeriod(buffer_, kAt);
  else
    phonbase::cutVoicelessSegment(buffer_, kAt);
  return window();
}

Period PeriodCutter::scale(const Period& p, double k) {
  for (std::uint16_t i = 0; i < kPeriodBytes; ++i) buffer_.setU8(i, static_cast<std::uint8_t>(p[i]));
  phonbase::scalePeriodWindow(buffer_, k);
  return window();
}

Period PeriodCutter::window() const {
  Period p{};
  for (std::uint16_t i = 0; i < kPeriodBytes; ++i) p[i] = buffer_.s8(i);
  return p;
}

}  // namespace basisgen
