// The two period cuts and the scaling, against the plain reference of cut_reference.h, on
// buffers where the source range matters: inside the signal, wrapping past the end, and reading
// the period window itself.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "cut_reference.h"
#include "phonbase/period_cuts.h"

namespace {

using phonbase_signal_test::Buffer;
using phonbase_signal_test::referenceCut;
using phonbase_signal_test::w1;
using phonbase_signal_test::w2;

struct Machine {
  pc::Memory mem;
  pc::SegmentView buffer{mem, 0x3000};
  void load(const Buffer& b) {
    for (unsigned i = 0; i < 65536; ++i) buffer.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(b[i]));
  }
  Buffer contents() const {
    Buffer b(65536);
    for (unsigned i = 0; i < 65536; ++i) b[i] = buffer.s8(static_cast<std::uint16_t>(i));
    return b;
  }
};

// A loud, uneven signal: every sample different, full range, so wrong indices or windows show.
Buffer noisySignal(unsigned seed) {
  Buffer b(65536);
  std::uint32_t x = seed;
  for (auto& s : b) {
    x = x * 1664525u + 1013904223u;
    s = static_cast<std::int8_t>(x >> 24);
  }
  return b;
}

TEST(PeriodWindows, PointsAndSums) {
  double sum1 = 0, sum2 = 0;
  for (int i = 0; i < 128; ++i) {
    EXPECT_NEAR(phonbase::voicedWindow()[static_cast<std::size_t>(i)], w1(i), 1e-12) << i;
    sum1 += w1(i);
  }
  for (int i = 0; i < 64; ++i) {
    EXPECT_NEAR(phonbase::voicelessWindow()[static_cast<std::size_t>(i)], w2(i), 1e-12) << i;
    sum2 += w2(i);
  }
  EXPECT_NEAR(sum1, 81.5, 1e-9);
  EXPECT_NEAR(sum2, 37.33, 0.01);  // the divisor stays 48.5 all the same
}

struct CutCase {
  const char* name;
  bool voiced;
  unsigned cursor;
};

class PeriodCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(PeriodCut, MatchesTheReferenceOverTheWholeBuffer) {
  const CutCase c = GetParam();
  for (unsigned seed : {1u, 7u, 12345u}) {
    Buffer expected = noisySignal(seed);
    Machine m;
    m.load(expected);
    referenceCut(expected, c.cursor, c.voiced);
    if (c.voiced)
      phonbase::cutVoicedPeriod(m.buffer, static_cast<std::uint16_t>(c.cursor));
    else
      phonbase::cutVoicelessSegment(m.buffer, static_cast<std::uint16_t>(c.cursor));
    const Buffer got = m.contents();
    EXPECT_EQ(got, expected) << c.name << " seed " << seed;
    EXPECT_EQ(got[0] & 1, c.voiced ? 0 : 1);
    for (int i = c.voiced ? 128 : 64; i <= 256; ++i) ASSERT_EQ(got[i], 0) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PeriodCut,
                         ::testing::Values(CutCase{"voiced at 1000", true, 1000},
                                           CutCase{"voiced at 10 wraps", true, 10}, CutCase{"voiced at 0", true, 0},
                                           CutCase{"voiced at 65530", true, 65530},
                                           CutCase{"voiceless at 3000", false, 3000},
                                           CutCase{"voiceless at 65500 wraps", false, 65500},
                                           CutCase{"voiceless at 40 reads its own window", false, 40}),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// At cursor 1,000 the cut reads samples 968..1,095 and nothing else: a change outside them
// changes nothing, a change near either end does.
TEST(PeriodCut, VoicedAtOneThousandReadsExactly968To1095) {
  auto cutOf = [](const Buffer& b) {
    Machine m;
    m.load(b);
    phonbase::cutVoicedPeriod(m.buffer, 1000);
    Buffer out = m.contents();
    out.resize(257);
    return out;
  };
  const Buffer base = noisySignal(3);
  const Buffer reference = cutOf(base);
  for (int at : {967, 1096, 500, 0}) {
    Buffer b = base;
    b[at] = static_cast<std::int8_t>(b[at] ^ 0x55);
    EXPECT_EQ(cutOf(b), reference) << at;
  }
  for (int at : {970, 1090}) {  // (the first and last points of W1 weigh under 0.003)
    Buffer b = base;
    b[at] = static_cast<std::int8_t>(b[at] < 0 ? 120 : -120);
    EXPECT_NE(cutOf(b), reference) << at;
  }
}

// A constant signal: the voiced cut takes the mean out entirely (W1's points add up to 81.5).
TEST(PeriodCut, VoicedCutOfAConstantHasNoMean) {
  Machine m;
  for (unsigned i = 0; i < 65536; ++i) m.buffer.setU8(static_cast<std::uint16_t>(i), 60);
  phonbase::cutVoicedPeriod(m.buffer, 4000);
  long sum = 0;
  for (std::uint16_t i = 0; i < 128; ++i) sum += m.buffer.s8(i);
  EXPECT_LE(std::labs(sum), 64);       // rounding of 128 samples at most
  EXPECT_NEAR(m.buffer.s8(40), 0, 1);  // 60 - Round(60 + a rounding error) in the flat part
}

TEST(ScalePeriodWindow, LowEightBitsOfTheTruncatedProductAndTheFlagKept) {
  struct Case {
    double k;
    std::int8_t sample, expected;
  };
  for (const Case c : {Case{2, 100, -56}, Case{0.5, 3, 1}, Case{-0.5, 3, -1}, Case{1.99, -1, -1}, Case{3, -100, -44},
                       Case{1e30, 100, 0}, Case{1e300, 127, 0}, Case{-1e308, -128, 0}, Case{257, 5, 5},
                       Case{9007199254740993.0 /* 2^53 */, 1, 0}, Case{0, 77, 0}}) {
    Machine m;
    m.buffer.setU8(0, 0x01);  // voiceless flag set, sample 1
    m.buffer.setU8(5, static_cast<std::uint8_t>(c.sample));
    m.buffer.setU8(128, 99);  // beyond the window: untouched
    ASSERT_TRUE(phonbase::scalePeriodWindow(m.buffer, c.k));
    EXPECT_EQ(m.buffer.s8(5), c.expected) << c.k << " x " << int(c.sample);
    EXPECT_EQ(m.buffer.u8(0) & 1, 1) << c.k;
    EXPECT_EQ(m.buffer.u8(128), 99);
  }
  // k = 2 turns the odd sample 1 into 2, whose flag bit is put back: 3 stays voiceless.
  Machine m;
  m.buffer.setU8(0, 0x01);
  phonbase::scalePeriodWindow(m.buffer, 2);
  EXPECT_EQ(m.buffer.u8(0), 3);
  m.buffer.setU8(0, 0x02);  // voiced, 2 * 3 = 6 stays even
  phonbase::scalePeriodWindow(m.buffer, 3);
  EXPECT_EQ(m.buffer.u8(0), 6);
}

TEST(ScalePeriodWindow, NonFiniteFactorChangesNothing) {
  for (double k : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    Machine m;
    m.buffer.setU8(3, 33);
    EXPECT_FALSE(phonbase::scalePeriodWindow(m.buffer, k));
    EXPECT_EQ(m.buffer.u8(3), 33);
  }
}

}  // namespace
