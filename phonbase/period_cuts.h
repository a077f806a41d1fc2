// Cutting single periods out of the signal into the period window (offsets 0..127 of the work
// buffer), and scaling that window. These are the operations that make basis periods; the signal
// editor calls them on its buffer, and the generator of the default basis calls them on recorded
// speech, so a generated basis is cut exactly as one made by hand.
//
// The buffer is one 64 KiB window addressed by 16-bit offsets: a source that runs past offset
// 65,535 continues at 0, and nothing outside the window is ever read or written.
#pragma once

#include <array>
#include <cstdint>

#include "pc/memory.h"

namespace phonbase {

inline constexpr int kVoicedPoints = 128;
inline constexpr int kVoicelessPoints = 64;
// The voiced window's points add up to exactly 81.5.
inline constexpr double kVoicedDivisor = 81.5;
// The voiceless window's points add up to about 37.33, not 48.5: the mean is taken out only in
// part. Kept, because bases cut with 48.5 exist and a re-cut must give the same bytes.
inline constexpr double kVoicelessDivisor = 48.5;
// The voiced window starts this many samples before the cursor.
inline constexpr int kVoicedLead = 32;

// W1: a 32-point rise, 34 points of 1, a 62-point fall (i counts from 0).
const std::array<double, kVoicedPoints>& voicedWindow();
// W2: from 1/6 up to 1 over 22 points and back down towards 1/6 over 42.
const std::array<double, kVoicelessPoints>& voicelessWindow();

// Voiced period: samples cursor-32 .. cursor+95 under W1 into samples 0..127, in ascending order
// (a source inside the period window is read after the samples before it were replaced), the
// mean taken out with W1's shape, sample 0 made even (voiced), samples 128..256 cleared.
void cutVoicedPeriod(const pc::SegmentView& buffer, std::uint16_t cursor);
// Voiceless segment: samples cursor .. cursor+63 under W2 into samples 0..63, the mean taken out
// (divisor 48.5), sample 0 made odd (voiceless), samples 64..256 cleared.
void cutVoicelessSegment(const pc::SegmentView& buffer, std::uint16_t cursor);

// Samples 0..127 := low 8 bits of Trunc(sample * k), the voiceless flag (bit 0 of sample 0) kept.
// Any finite k is exact, however large; a k that is not finite changes nothing and gives false.
bool scalePeriodWindow(const pc::SegmentView& buffer, double k);

}  // namespace phonbase
