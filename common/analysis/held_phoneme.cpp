/*
 * Overlap-adds jittered copies of one period and finds the largest magnitude of the sums. A flag
 * bit in the period's first sample picks copy length, jitter mask and spacing. The peak searches
 * run the same synthesis, for one P or for a range.
 */
#include "common/analysis/held_phoneme.h"

#include <algorithm>
#include <cstdlib>

#include "common/speech/assembly.h"

namespace analysis {

namespace {

struct Kind {
  int length;
  std::uint8_t mask;
  int period;
};

Kind kindOf(std::span<const std::int8_t, 128> period, int P) {
  if (period[0] & speech::kVoicelessFlag) return {64, 0xFF, 3};
  return {128, 0x03, P};
}

}  // namespace

std::vector<int> heldPhoneme(std::span<const std::int8_t, 128> period, int P, int jitterStart, std::size_t count) {
  const Kind k = kindOf(period, P);
  std::vector<int> out(count, 0);
  std::size_t start = 0;
  int index = jitterStart & 63;
  while (start < count) {
    // Samples are added because copies overlap: at P = 50 three voiced copies cover sample 127.
    // The end of the buffer cuts the last copies short.
    for (int i = 0; i < k.length && start + static_cast<std::size_t>(i) < count; ++i)
      out[start + static_cast<std::size_t>(i)] += period[static_cast<std::size_t>(i)];
    start += static_cast<std::size_t>(k.period + (speech::kJitterTable[index] & k.mask));
    index = (index + 1) & 63;
  }
  return out;
}

int heldPeak(std::span<const std::int8_t, 128> period, int P) {
  const Kind k = kindOf(period, P);
  std::size_t span = 0;
  // Adds up the spacings heldPhoneme will use from index 0, so the buffer ends where a 73rd copy
  // would start.
  for (int i = 0; i < 72; ++i) span += static_cast<std::size_t>(k.period + (speech::kJitterTable[i & 63] & k.mask));
  int peak = 0;
  for (int v : heldPhoneme(period, P, 0, span)) peak = std::max(peak, std::abs(v));
  return peak;
}

int worstHeldPeak(std::span<const std::int8_t, 128> period, int fromP) {
  if (period[0] & speech::kVoicelessFlag) return heldPeak(period, 0);
  int peak = 0;
  // At P = 128 the copies no longer overlap, so this last run gives the peak of the period alone.
  for (int P = fromP; P <= 128; ++P) peak = std::max(peak, heldPeak(period, P));
  return peak;
}

}  // namespace analysis
