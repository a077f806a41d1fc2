#include "wavelab/synthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "wavelab/real48.h"
#include "signal_arrays_fixture.h"

namespace wavelab {
namespace {

class Synthesis : public ::testing::Test, public testing::TwoArrays {
 protected:
  // Table t filled with a constant, or with one sine period.
  void constantTable(int t, std::int16_t v) {
    for (std::uint32_t i = 0; i < 256; ++i) y.set(static_cast<std::uint32_t>((t - 1) * 256) + i, v);
  }
  std::int16_t sineAt(int i) const {
    return static_cast<std::int16_t>(std::trunc(32000 * std::sin(2 * std::numbers::pi * i / 256)));
  }
  void sineTable(int t) {
    for (int i = 0; i < 256; ++i) y.set(static_cast<std::uint32_t>((t - 1) * 256 + i), sineAt(i));
  }
  SynthesisResult run(std::vector<ParameterRow> rows) {
    rows.resize(kParameterRows);
    return synthesiseRows(rows, y, x);
  }
};

TEST(PhaseIncrement, ConstantAndWrap) {
  const struct {
    double hz;
    std::uint16_t increment;
  } cases[] = {
      {1000.0, 6553},   // Trunc(6553.4); 6.5534, not 6.5536
      {5000.0, 32767},  // Trunc(32767.0)
      {0.16, 1},
      {0.0, 0},
      {-1000.0, 65536 - 6553},
      {20000.0, 65532},  // 131,068 wraps to 131,068 - 65,536
      {1e30, static_cast<std::uint16_t>(std::fmod(std::trunc(1e30 * 6.5534), 65536.0))},
  };
  for (const auto& c : cases) EXPECT_EQ(phaseIncrement(c.hz), c.increment) << c.hz;
}

TEST_F(Synthesis, OneRowIsSampleExactAndAtItsFrequency) {
  sineTable(4);
  fill(x, -7);
  const SynthesisResult r = run({{4, 1000.0, 2.0}});
  ASSERT_EQ(r.stop, SynthesisStop::Done);
  EXPECT_EQ(r.endPosition, 20000);
  // Sample j reads table index (j * 6553 mod 65536) div 256.
  for (int j : {0, 1, 9, 10, 11, 257, 12345, 20000})
    EXPECT_EQ(x.get(static_cast<std::uint32_t>(j)), sineAt((j * 6553 % 65536) / 256)) << j;
  EXPECT_EQ(x.get(20001), -7);  // beyond the last written sample: as it was
  // Rising zero crossings over 2 s: 6553 * 10000 / 65536 = 999.94 Hz.
  int rises = 0;
  for (std::uint32_t j = 1; j <= 20000; ++j) rises += x.get(j - 1) < 0 && x.get(j) >= 0;
  EXPECT_NEAR(rises / 2.0, 6553 * 10000.0 / 65536, 1.0);
}

TEST_F(Synthesis, RowsShareTheirBoundarySampleAndThePhaseRunsOn) {
  constantTable(1, 100);
  constantTable(2, 200);
  ASSERT_EQ(run({{1, 440.0, 0.1}, {2, 440.0, 0.1}}).endPosition, 2000);
  EXPECT_EQ(x.get(999), 100);
  EXPECT_EQ(x.get(1000), 200);  // row 2's first sample replaces row 1's last
  EXPECT_EQ(x.get(2000), 200);

  // A zero-length row between two others changes nothing, and the phase is not reset: the third
  // row starts where 11 steps of the first left it.
  sineTable(3);
  run({{3, 1234.0, 0.001}, {2, 999.0, 0.0}, {3, 1234.0, 0.001}});
  std::vector<std::int16_t> withGap;
  for (std::uint32_t j = 0; j <= 20; ++j) withGap.push_back(x.get(j));
  run({{3, 1234.0, 0.001}, {3, 1234.0, 0.001}});
  for (std::uint32_t j = 0; j <= 20; ++j) EXPECT_EQ(x.get(j), withGap[j]) << j;
  const int inc = phaseIncrement(1234.0);
  EXPECT_EQ(x.get(10), sineAt((11 * inc % 65536) / 256));
}

TEST_F(Synthesis, BufferLimit) {
  constantTable(1, 5);
  // 12,000 + 12,575 = 24,575 samples fit; the last row writes sample 24575.
  SynthesisResult r = run({{1, 100.0, 1.2}, {1, 100.0, 1.2575}});
  EXPECT_EQ(r.stop, SynthesisStop::Done);
  EXPECT_EQ(x.get(24575), 5);
  EXPECT_TRUE(guardsIntact());

  // One sample more: row 2 does not fit and is named; row 1 stays written.
  fill(x, 0);
  r = run({{1, 100.0, 1.2}, {1, 100.0, 1.2576}});
  EXPECT_EQ(r.stop, SynthesisStop::Overflow);
  EXPECT_EQ(r.row, 2);
  EXPECT_EQ(x.get(12000), 5);
  EXPECT_EQ(x.get(12001), 0);

  // The full 2.4576 s as the table keeps it is 24,576 samples: too many for one row.
  r = run({{1, 100.0, roundToReal48(2.4576)}});
  EXPECT_EQ(r.stop, SynthesisStop::Overflow);
  EXPECT_EQ(r.row, 1);
}

TEST_F(Synthesis, RowsAFileCanHoldStayInsideTheArrays) {
  constantTable(96, 9);
  const struct {
    ParameterRow row;
    SynthesisStop stop;
  } cases[] = {
      {{0, 440.0, 0.1}, SynthesisStop::BadTable},  // table never set
      {{97, 440.0, 0.1}, SynthesisStop::BadTable},
      {{-300, 440.0, 0.1}, SynthesisStop::BadTable},
      {{32767, 440.0, 0.1}, SynthesisStop::BadTable},
      {{96, 440.0, 1e38}, SynthesisStop::Overflow},  // duration far beyond the buffer
      {{96, 440.0, -5.0}, SynthesisStop::Done},      // plays nothing
      {{96, 1e38, 0.1}, SynthesisStop::Done},        // frequency beyond range: still a table index
      {{96, -4321.0, 0.1}, SynthesisStop::Done},
  };
  for (const auto& c : cases) {
    const SynthesisResult r = run({{96, 440.0, 0.01}, c.row});
    EXPECT_EQ(r.stop, c.stop) << c.row.TableNumber << " " << c.row.Frequency << " " << c.row.Duration;
    if (c.stop != SynthesisStop::Done) {
      EXPECT_EQ(r.row, 2);
    }
    EXPECT_EQ(x.get(100), 9);
    EXPECT_TRUE(guardsIntact());
  }
}

}  // namespace
}  // namespace wavelab
