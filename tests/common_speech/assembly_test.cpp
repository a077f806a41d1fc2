// assembleSpeech against overlap-adds worked by hand on a tiny basis: which samples each period
// covers, where periods overlap (and wrap in 8 bits), where gaps and pauses fall, what PlayCount
// comes out, and how the jitter index and the current phoneme carry from one assembly to the next.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "common/speech/assembly.h"
#include "common/speech/attribute.h"

namespace speech {
namespace {

constexpr std::uint16_t kSegment = 0x2000;
constexpr std::uint8_t kUntouched = 0x55;

// Phoneme numbers of the tiny basis.
constexpr std::uint8_t kX = 0;  // voiced, constant 40
constexpr std::uint8_t kY = 1;  // voiced, constant 20
constexpr std::uint8_t kC = 2;  // voiced, constant 100
constexpr std::uint8_t kN = 3;  // voiced, constant -44
constexpr std::uint8_t kS = 4;  // voiceless, 1 then zeros: each segment's start shows
constexpr std::uint8_t kZ = 5;  // voiceless, constant 21
constexpr std::uint8_t kM = 6;  // voiced, 2 then zeros
constexpr std::uint8_t kPause = kPausePhoneme;

std::uint8_t attr(int lengthCode, int increment = 0) {
  return static_cast<std::uint8_t>((lengthCode << 5) | incrementCodeFor(increment));
}

struct Rig {
  pc::Memory mem;
  pc::SegmentView buf{mem, kSegment};
  std::array<std::uint8_t, kBasisBytes> basis{};
  AssemblyState state;

  Rig() {
    for (std::uint32_t i = 0; i < 0x10000; ++i) buf.setU8(static_cast<std::uint16_t>(i), kUntouched);
    period(kX, 128, 40);
    period(kY, 128, 20);
    period(kC, 128, 100);
    period(kN, 128, -44);
    period(kS, 64, 0);
    basis[kS * 128] = 1;
    period(kZ, 64, 21);
    period(kM, 128, 0);
    basis[kM * 128] = 2;
  }
  void period(std::uint8_t p, int length, int value) {
    for (int i = 0; i < length; ++i) basis[p * 128 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
  }
  std::uint16_t assemble(std::uint16_t start, const std::vector<std::uint8_t>& image, int n) {
    return assembleSpeech(buf, start, BasisView(basis), image, n, state);
  }
  std::int8_t at(std::uint32_t off) const { return buf.s8(static_cast<std::uint16_t>(off)); }
};

// Image from a monotone period and (phoneme, attribute) pairs.
std::vector<std::uint8_t> image(std::uint8_t period,
                                std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> entries) {
  std::vector<std::uint8_t> out{period};
  for (auto [p, a] : entries) {
    out.push_back(p);
    out.push_back(a);
  }
  return out;
}

// The full 513-byte block: the entries given, then empty entries (255, E0h).
std::vector<std::uint8_t> block(std::uint8_t period,
                                std::initializer_list<std::pair<std::uint8_t, std::uint8_t>> entries) {
  std::vector<std::uint8_t> out = image(period, entries);
  while (out.size() < kDescriptionImageBytes) {
    out.push_back(kPause);
    out.push_back(0xE0);
  }
  return out;
}

// Runs of equal samples: [from, to) reads value.
struct Run {
  std::uint32_t from, to;
  int value;
};

void expectRuns(const Rig& rig, std::initializer_list<Run> runs) {
  for (const Run& r : runs)
    for (std::uint32_t i = r.from; i < r.to; ++i)
      ASSERT_EQ(rig.at(i), static_cast<std::int8_t>(r.value)) << "offset " << i;
}

TEST(AssembleSpeech, EmptyDescriptionIsTwoLongPauses) {
  Rig rig;
  const auto d = block(100, {});
  ASSERT_EQ(lastSoundingEntry(d), 1);
  EXPECT_EQ(rig.assemble(512, d, lastSoundingEntry(d)), 3072);
  expectRuns(rig, {{512, 512 + 3072, 0}, {512 + 3072, 512 + 3080, kUntouched}, {500, 512, kUntouched}});
  EXPECT_FALSE(rig.state.hasCurrent);
}

TEST(AssembleSpeech, OneUnitPeriodThenPause) {
  // D = 64 goes negative after one period: 128 samples, the next period would start at 100 + 1
  // (jitter 1), and the pause of 12 units runs from the period's end.
  Rig rig;
  const auto d = block(100, {{kX, attr(0)}});
  EXPECT_EQ(rig.assemble(512, d, lastSoundingEntry(d)), 1637);
  expectRuns(rig, {{512, 640, 40}, {640, 512 + 1637, 0}, {512 + 1637, 512 + 1640, kUntouched}});
  // The next assemblies go on in the jitter table: 16 AND 3 = 0, then 29 AND 3 = 1.
  EXPECT_EQ(rig.assemble(512, d, 1), 1636);
  EXPECT_EQ(rig.assemble(512, d, 1), 1637);
  EXPECT_EQ(rig.state.jitterIndex, 3);
}

TEST(AssembleSpeech, OverlapsAddInEightBits) {
  // 4 units: D = 448; steps 101, 100, 101, 100, 102 (jitter 1, 0, 1, 0, 2), D = -56 after the
  // fifth. 100 + 100 wraps to -56 where two periods overlap.
  Rig rig;
  const auto d = block(100, {{kC, attr(3)}});
  EXPECT_EQ(rig.assemble(0x1000, d, 1), 504 + 26 + 1510);
  const std::uint32_t b = 0x1000;
  expectRuns(rig, {{b, b + 101, 100},
                   {b + 101, b + 128, -56},
                   {b + 128, b + 201, 100},
                   {b + 201, b + 229, -56},
                   {b + 229, b + 302, 100},
                   {b + 302, b + 329, -56},
                   {b + 329, b + 402, 100},
                   {b + 402, b + 430, -56},
                   {b + 430, b + 530, 100},
                   {b + 530, b + 2040, 0}});
}

TEST(AssembleSpeech, WideShadowHoldsTheTrueSumsWhereBytesWrap) {
  // A blend, fades, a voiceless phoneme and overlaps of 100 + 100: the shadow is the 8-bit
  // buffer modulo 256 sample for sample, with 200 where the bytes read -56.
  Rig rig;
  const auto d = block(100, {{kC, attr(3)}, {kBlendCode, attr(2)}, {kX, attr(1)}, {kHalfCode, attr(1)}, {kZ, attr(2)}});
  AssemblyState wideState = rig.state;
  std::vector<std::int16_t> sums(65536, kUntouched);
  const std::uint16_t count = rig.assemble(0x1000, d, 5);
  EXPECT_EQ(assembleSpeechWide(std::span<std::int16_t, 65536>(sums), 0x1000, BasisView(rig.basis), d, 5, wideState),
            count);
  EXPECT_EQ(wideState.jitterIndex, rig.state.jitterIndex);
  int widest = 0;
  for (std::uint32_t i = 0x1000; i < 0x1000u + count; ++i) {
    ASSERT_EQ(static_cast<std::int8_t>(sums[i]), rig.at(i)) << i;
    widest = std::max(widest, static_cast<int>(sums[i]));
  }
  EXPECT_EQ(sums[0x1000 + 110], 200);
  EXPECT_EQ(widest, 200);
}

TEST(AssembleSpeech, LongPeriodsLeaveZeroGaps) {
  // Period 145 + 5 = 150: steps of 151 and 150 leave gaps of 23 and 22 zeros after each period.
  Rig rig;
  const auto d = image(145, {{kX, attr(1, +5)}});
  EXPECT_EQ(rig.assemble(0, d, 0), 0);  // from offset 0 the room is 0: nothing is laid
  EXPECT_EQ(rig.assemble(1000, d, 0), 301);
  expectRuns(rig, {{1000, 1128, 40}, {1128, 1151, 0}, {1151, 1279, 40}, {1279, 1301, 0}, {1301, 1302, kUntouched}});
}

TEST(AssembleSpeech, VoicelessSegmentsFollowAtThreePlusJitter) {
  // 2 units: D = 224; spacing 3 + jitter (whole table bytes): 4, 19, 32, 39, 9, 20, 8, 6, 38,
  // 19, 17, then 39 takes D below 0. Then the voiced phoneme steps at the entry's period again.
  Rig rig;
  const auto d = block(100, {{kS, attr(1)}, {kM, attr(0)}, {kPause, attr(0)}, {kM, attr(0)}});
  const std::uint32_t starts[] = {0, 4, 23, 55, 94, 103, 123, 131, 137, 175, 194, 211};
  const std::uint16_t count = rig.assemble(2000, d, 2);
  std::vector<std::uint32_t> seen;
  for (std::uint32_t i = 2000; i < 2250; ++i)
    if (rig.at(i) == 1) seen.push_back(i - 2000);
  EXPECT_EQ(seen, std::vector<std::uint32_t>(std::begin(starts), std::end(starts)));
  // The voiced period starts where the last segment's step ends (211 + 39), adds onto its zero
  // tail, and steps 100 + 0: its 28-sample tail is passed by the pause of one unit.
  EXPECT_EQ(rig.at(2250), 2);
  EXPECT_EQ(count, 250 + 100 + 28 + 100);
}

TEST(AssembleSpeech, HalfAfterPauseTakesTheNextEntry) {
  // 252 with no current phoneme plays the next entry's phoneme at half amplitude; that entry is
  // then assembled normally as well.
  Rig rig;
  const auto d = block(100, {{kPause, attr(0)}, {kHalfCode, attr(0)}, {kX, attr(0)}});
  EXPECT_EQ(rig.assemble(512, d, lastSoundingEntry(d)), 329);
  const std::uint32_t b = 512;
  expectRuns(rig, {{b, b + 128, 0}, {b + 128, b + 229, 20}, {b + 229, b + 256, 60}, {b + 256, b + 357, 40}});
  EXPECT_TRUE(rig.state.hasCurrent);
  EXPECT_EQ(rig.state.currentPhoneme, kX);
}

TEST(AssembleSpeech, FadingCodesKeepTheCurrentPhonemeAndShiftArithmetically) {
  // A word's "_2_4" end: the last sound again at 1/2, then 1/8. -44 >> 3 is -6 (rounded down).
  Rig rig;
  const auto d = block(100, {{kN, attr(0)}, {kHalfCode, attr(0)}, {kEighthCode, attr(0)}, {kPause, attr(0)}});
  EXPECT_EQ(rig.assemble(512, d, 2), 302);
  const std::uint32_t b = 512;
  expectRuns(rig, {{b, b + 101, -44},
                   {b + 101, b + 128, -66},
                   {b + 128, b + 201, -22},
                   {b + 201, b + 229, -28},
                   {b + 229, b + 329, -6}});
}

TEST(AssembleSpeech, CurrentPhonemeCarriesToTheNextAssembly) {
  Rig rig;
  rig.assemble(512, block(100, {{kX, attr(0)}, {kX, attr(0)}}), 1);
  ASSERT_TRUE(rig.state.hasCurrent);
  // 252 uses X and ignores the next entry, a pause.
  const auto d = image(100, {{kHalfCode, attr(0)}, {kPause, attr(0)}});
  EXPECT_EQ(rig.assemble(4000, d, 0), 100 + 1);  // jitter table byte 2: 29 AND 3
  expectRuns(rig, {{4000, 4128, 20}});
  // Ending in a pause clears it: the same 252 then has nothing to take and sounds as a pause.
  // (Table byte 3, 36 AND 3 = 0: a step of 100, then the pause of one unit from the period's end.)
  EXPECT_EQ(rig.assemble(4000, d, 1), 100 + 128);
  EXPECT_FALSE(rig.state.hasCurrent);
  rig.buf.setU8(8000, kUntouched);
  EXPECT_EQ(rig.assemble(8000, d, 0), 128);
  expectRuns(rig, {{8000, 8128, 0}});
}

TEST(AssembleSpeech, BlendAddsTheNextPhonemeOverTheSameStretch) {
  // X, then 251 over one unit: X at half from the end of X's step, and Y at half laid over the
  // same stretch from the same start; Y is assembled normally afterwards, from where X's pass
  // ended (201) with X's overlap (28).
  Rig rig;
  const auto d = block(100, {{kX, attr(0)}, {kBlendCode, attr(0)}, {kY, attr(0)}});
  EXPECT_EQ(rig.assemble(512, d, lastSoundingEntry(d)), 301);
  const std::uint32_t b = 512;
  expectRuns(rig, {{b, b + 101, 40},
                   {b + 101, b + 128, 70},
                   {b + 128, b + 201, 30},
                   {b + 201, b + 229, 50},
                   {b + 229, b + 329, 20}});
  EXPECT_EQ(rig.state.currentPhoneme, kY);
  EXPECT_EQ(rig.state.jitterIndex, 4);
}

TEST(AssembleSpeech, BlendIntoVoicelessSpacesItsSegmentsAtThree) {
  // Second pass over Z (21 >> 1 = 10), 3 + 29 and 3 + 36 apart: 101..165, then 133..197.
  Rig rig;
  const auto d = image(100, {{kX, attr(0)}, {kBlendCode, attr(0)}, {kZ, attr(0)}});
  EXPECT_EQ(rig.assemble(512, d, 1), 201);
  const std::uint32_t b = 512;
  expectRuns(rig, {{b, b + 101, 40},
                   {b + 101, b + 128, 70},
                   {b + 128, b + 133, 30},
                   {b + 133, b + 165, 40},
                   {b + 165, b + 197, 30},
                   {b + 197, b + 229, 20}});
}

TEST(AssembleSpeech, CodesWithNothingToTakeSoundAsPauses) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    int n;
    std::uint16_t count;
  };
  const Case cases[] = {
      {"252 first, pause next", image(100, {{kHalfCode, attr(0)}, {kPause, attr(6)}}), 1, 128 + 9 * 128},
      {"253 first, a code next", image(100, {{kQuarterCode, attr(1)}, {kHalfCode, attr(0)}}), 1, 256 + 128},
      {"254 last in the element", image(100, {{kEighthCode, attr(2)}}), 0, 384},
      {"251 with X current, nothing after", image(100, {{kX, attr(0)}, {kBlendCode, attr(0)}}), 1, 101 + 27 + 128 - 27},
  };
  for (const Case& c : cases) {
    Rig rig;
    EXPECT_EQ(rig.assemble(512, c.image, c.n), c.count) << c.what;
    EXPECT_FALSE(rig.state.hasCurrent) << c.what;
  }
}

TEST(AssembleSpeech, StopsAtTheBufferEnd) {
  // From 65,000: five periods fit; the sixth adds its 26-sample overlap, then its other 102
  // samples do not fit the 6 left, so the assembly stops at 65,530 and writes nothing past it.
  Rig rig;
  const auto d = block(100, {{kC, attr(7)}, {kX, attr(7)}});
  EXPECT_EQ(rig.assemble(65000, d, 1), 530);
  expectRuns(
      rig,
      {{65402, 65430, -56}, {65430, 65504, 100}, {65504, 65530, -56}, {65530, 65536, kUntouched}, {0, 16, kUntouched}});
  // A pause that does not fit fills the room up to the end exactly.
  Rig pause;
  EXPECT_EQ(pause.assemble(65000, block(100, {}), 1), 536);
  expectRuns(pause, {{65000, 65536, 0}, {0, 16, kUntouched}});
}

TEST(AssembleSpeech, EveryPeriodEnds) {
  // Periods wrapping to 0..3 or 253..255, every kind of entry, the longest length: each assembly
  // ends, inside the image and the buffer.
  Rig rig;
  for (int period = 0; period < 256; ++period) {
    for (std::uint8_t p : {kX, kS, kHalfCode, kBlendCode, kEighthCode}) {
      rig.state = AssemblyState{};
      const auto d = image(static_cast<std::uint8_t>(period),
                           {{kZ, attr(7)}, {p, attr(7, -23)}, {kS, attr(7, 23)}, {kC, attr(7)}});
      const std::uint16_t count = rig.assemble(512, d, 3);
      EXPECT_GT(count, 0) << period;
      EXPECT_LE(count, 65024) << period;
    }
  }
}

TEST(DescriptionImage, EntryCountAndLastSoundingEntry) {
  struct Case {
    std::size_t size;
    int entries;
  };
  for (const Case c :
       {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{513, 256}, Case{600, 256}})
    EXPECT_EQ(entryCount(std::vector<std::uint8_t>(c.size, 0)), c.entries) << c.size;
  auto d = block(100, {});
  EXPECT_EQ(lastSoundingEntry(d), 1);
  d[1 + 2 * 7] = kX;
  EXPECT_EQ(lastSoundingEntry(d), 7);
  d[1 + 2 * 255] = kHalfCode;
  EXPECT_EQ(lastSoundingEntry(d), 255);
}

}  // namespace
}  // namespace speech
