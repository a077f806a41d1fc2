// Array operations: whole arrays over the working region (samples 0..24063), one-key operations
// on the stretch P1..P2, the copy of a stretch to the cursor and the amplitude envelope.
//
// Sample arithmetic is 16-bit two's complement and wraps (-(-32768) stays -32768); results
// through reals are truncated toward zero, and where a result beyond +/-32,764 is refused the
// sample keeps its value. No operation reaches past sample 24575.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/memory.h"
#include "wavelab/wavelab.h"

namespace wavelab {

inline constexpr int kLastSample = kArraySamples - 1;  // 24575
inline constexpr double kRefusedBeyond = 32764.0;
inline constexpr double kVoltsPerUnit = 0.00015259254738;  // 5 V / 32,767

// Trunc of a real into a 16-bit sample, wrapping modulo 65,536 as 16-bit arithmetic does.
std::int16_t truncWrap16(double v);

// ---- Whole arrays, samples 0..kWorkingRegionEnd-1 ----
void addArrays(const pc::WordArray& x, const pc::WordArray& y);  // x := x + y
void exchangeArrays(const pc::WordArray& a, const pc::WordArray& b);
void copyArray(const pc::WordArray& source, const pc::WordArray& target);
void clearArray(const pc::WordArray& m);
void negateArray(const pc::WordArray& m);
void mirrorArray(const pc::WordArray& m);

// ---- The stretch p1..p2 (both included, p1 <= p2) ----
void zeroRange(const pc::WordArray& a, int p1, int p2);
void negateRange(const pc::WordArray& a, int p1, int p2);
void reverseRange(const pc::WordArray& a, int p1, int p2);
// Impulses (r - 16000) * 2 at gaps of 4..23; `uniform(n)` gives 0..n-1.
template <typename Uniform>
void randomImpulses(const pc::WordArray& a, int p1, int p2, Uniform&& uniform) {
  for (int i = p1; i < p2; i += 4 + static_cast<int>(uniform(20)))
    a.set(static_cast<std::uint32_t>(i), static_cast<std::int16_t>((static_cast<int>(uniform(32000)) - 16000) * 2));
}
// Adds the first 256 samples of the wave-table page at step * 10000 / 65536 Hz.
void addWave(const pc::WordArray& a, int p1, int p2, std::uint16_t step);
// Mean of (sample * 5/32767)^2 over the stretch, divided by p2 - p1 as the workbench has it.
double rangePower(const pc::WordArray& a, int p1, int p2);
// High bytes of the stretch packed two to a sample from p1 on (little-endian order).
void packHighBytes(const pc::WordArray& a, int p1, int p2);
// sample * c; false when some result was refused (those samples keep their values).
bool multiplyRange(const pc::WordArray& a, int p1, int p2, double c);
// Gain from 1 at p1 to endVolts / 5 at p2; results beyond 16 bits wrap.
void rampRange(const pc::WordArray& a, int p1, int p2, double endVolts);
// Forward copy of p1..p2 to `dest`, one sample at a time.
void copyStretchTo(const pc::WordArray& a, int p1, int p2, int dest);
// One envelope interval: samples start..start+len-1 times a gain from a0 toward a1.
bool envelopeInterval(const pc::WordArray& a, int start, int len, double a0, double a1);

// ---- Keyboard helpers of these dialogs ----
// One raw character through the text library (an extended key gives 0, its scan code comes next).
char readRawChar(Wavelab& w);
// Upper case of a CP866 character (Latin and Cyrillic letters).
char cp866Upper(char c);
// Numbers separated by blanks on one typed line: at least `count` of them (the rest of the line
// is ignored), or nothing when the line does not start with that many numbers.
std::optional<std::vector<double>> parseNumbers(std::string_view line, std::size_t count);

// The array a letter names: 'X' or 'Y' (either case); nullptr otherwise.
pc::WordArray* arrayOfLetter(Wavelab& w, char c);
// askArray: X, Y or none (Enter clears the status line, another letter is told it does not exist).
pc::WordArray* askArray(Wavelab& w);

}  // namespace wavelab
