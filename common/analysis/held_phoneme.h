// The sound of one basis period held, as the assembly lays it in the middle of a long entry:
// copies of the period (128 samples voiced, 64 voiceless), each starting P + j samples after
// the one before, j the next jitter value (table byte AND 3 voiced, AND FFh voiceless, where P
// is 3), summed in full integers. Where copies overlap the assembly adds them in 8 bits, so
// any sum outside -128..127 is a sample that wraps.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

// `count` samples of the held period, the first copy at sample 0, jitter from table index
// `jitterStart`.
std::vector<int> heldPhoneme(std::span<const std::int8_t, 128> period, int P, int jitterStart, std::size_t count);

// The largest |sum| the held period reaches at period P over every jitter start: one run of
// 64 + 8 copies passes every start's run of overlapping copies.
int heldPeak(std::span<const std::int8_t, 128> period, int P);

// The largest of heldPeak over every pitch period the descriptions reach, 50..179 (40..49
// lie inside too: pass `fromP`). A voiced period held at P >= 128 never overlaps itself, and a
// voiceless one is held at its own spacing whatever P is, so few runs are needed.
int worstHeldPeak(std::span<const std::int8_t, 128> period, int fromP = 50);

}  // namespace analysis
