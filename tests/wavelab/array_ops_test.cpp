/*
 * Checks the sample operations on 16-bit arrays with small values worked out by hand, mostly at
 * the places where they could go wrong: overflow, one-sample stretches and the end of the array.
 * Each test writes a few samples, runs an operation and reads back the neighbours as well, so that
 * a write outside the stretch shows. Several tests end by asking the fixture whether its guards
 * are intact. The last test covers the parsing of typed numbers and CP866 capitals.
 */
#include "wavelab/array_ops.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "wavelab/param_table_format.h"
#include "signal_arrays_fixture.h"

namespace wavelab {
namespace {

class ArrayOps : public ::testing::Test, public testing::TwoArrays {
 protected:
  void put(const pc::WordArray& a, int from, std::initializer_list<int> values) {
    for (int v : values) a.set(static_cast<std::uint32_t>(from++), static_cast<std::int16_t>(v));
  }
  // Samples are widened to int, so the expected lists can be written as plain numbers.
  std::vector<int> get(const pc::WordArray& a, int from, int count) {
    std::vector<int> v;
    for (int i = 0; i < count; ++i) v.push_back(a.get(static_cast<std::uint32_t>(from + i)));
    return v;
  }
};

TEST_F(ArrayOps, WholeArraysStopAtTheWaveTablePage) {
  put(x, 0, {30000, -32768, 5});
  put(y, 0, {10000, -1, 7});
  put(x, 24063, {1000, 2000});
  put(y, 24063, {1, 3});
  addArrays(x, y);
  EXPECT_EQ(get(x, 0, 3), (std::vector<int>{-25536, 32767, 12}));  // 16-bit wrap both ways
  EXPECT_EQ(get(x, 24063, 2), (std::vector<int>{1001, 2000}));     // 24064 is not in the region

  fill(x, 0);
  put(x, 0, {-32768, 1});
  put(x, 24062, {2, 3, 4});
  negateArray(x);
  EXPECT_EQ(get(x, 0, 2), (std::vector<int>{-32768, -1}));  // -(-32768) stays -32768
  EXPECT_EQ(get(x, 24062, 3), (std::vector<int>{-2, -3, 4}));

  // Sample i changes places with sample 24063 - i, so the -32768 from index 0 arrives at 24063,
  // while the 4 at 24064 stays.
  mirrorArray(x);
  EXPECT_EQ(get(x, 0, 2), (std::vector<int>{-3, -2}));
  EXPECT_EQ(get(x, 24062, 3), (std::vector<int>{-1, -32768, 4}));

  fill(y, 8);
  exchangeArrays(x, y);
  EXPECT_EQ(get(x, 24062, 3), (std::vector<int>{8, 8, 4}));
  EXPECT_EQ(get(y, 24062, 3), (std::vector<int>{-1, -32768, 8}));
  copyArray(x, x);  // with itself: unchanged
  EXPECT_EQ(get(x, 24062, 3), (std::vector<int>{8, 8, 4}));
  clearArray(y);
  EXPECT_EQ(get(y, 24062, 3), (std::vector<int>{0, 0, 8}));
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ArrayOps, InvolutionsRestoreTheStretch) {
  put(x, 10, {1, -32768, 3, 32767, -5});
  // Both ends belong to the stretch, so 10 to 14 is five samples. Negating twice restores even
  // -32768, which is its own negative in 16 bits.
  for (auto op : {&negateRange, &reverseRange}) {
    op(x, 10, 14);
    op(x, 10, 14);
    EXPECT_EQ(get(x, 10, 5), (std::vector<int>{1, -32768, 3, 32767, -5}));
  }
  reverseRange(x, 10, 13);  // even length
  EXPECT_EQ(get(x, 9, 6), (std::vector<int>{0, 32767, 3, -32768, 1, -5}));
  zeroRange(x, 11, 12);
  EXPECT_EQ(get(x, 10, 4), (std::vector<int>{32767, 0, 0, 1}));
}

TEST_F(ArrayOps, PowerAndPacking) {
  for (int i = 0; i <= 99; ++i) x.set(static_cast<std::uint32_t>(i), 32767);
  EXPECT_EQ(fixedText(rangePower(x, 0, 99), 2, 4), "25.2525");  // 100 * 25 / 99
  x.set(200, 32767);
  EXPECT_NEAR(rangePower(x, 200, 200), 25.0, 1e-9);  // one sample: no division by zero

  put(x, 0, {0x0100, 0x0200, 0x0300, 0x0400});
  // The first sample of a pair gives the low byte and the second the high byte: 0x0100 and 0x0200
  // become 0x0201. The results fill the first half, and the rest keeps its old values.
  packHighBytes(x, 0, 3);
  EXPECT_EQ(get(x, 0, 4), (std::vector<int>{0x0201, 0x0403, 0x0300, 0x0400}));
  // An odd stretch reads the sample after P2; at the end of the array that partner is silence.
  put(x, 24575, {0x7F00});
  packHighBytes(x, 24575, 24575);
  EXPECT_EQ(x.get(24575), 0x007F);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ArrayOps, MultiplyRefusesBeyond32764) {
  put(x, 0, {100, 20000, -300, 16382, -16382, 16383});
  // False says that at least one sample was refused; the others are still multiplied. 16382
  // doubles to 32764 and passes, while 16383 would give 32766 and stays as it was.
  EXPECT_FALSE(multiplyRange(x, 0, 5, 2.0));
  EXPECT_EQ(get(x, 0, 6), (std::vector<int>{200, 20000, -600, 32764, -32764, 16383}));
  EXPECT_TRUE(multiplyRange(x, 0, 0, -0.999));
  EXPECT_EQ(x.get(0), -199);  // truncated toward zero
}

TEST_F(ArrayOps, RampAndEnvelope) {
  put(x, 0, {1000, 1000, 1000, 20000});
  // The gain rises by a third per sample: 1000 * 4/3 gives 1333 and 1000 * 5/3 gives 1666, both
  // cut to whole numbers.
  rampRange(x, 0, 3, 10.0);  // gain 1 .. 2; 40,000 wraps
  EXPECT_EQ(get(x, 0, 4), (std::vector<int>{1000, 1333, 1666, -25536}));
  rampRange(x, 1, 1, 0.0);  // one sample: gain 1, no division by zero
  EXPECT_EQ(x.get(1), 1333);

  for (int i = 100; i < 120; ++i) x.set(static_cast<std::uint32_t>(i), 1000);
  // The third argument is a length, and the final gain is not reached: sample 109 gets 1.9, and
  // sample 110 is left alone.
  EXPECT_TRUE(envelopeInterval(x, 100, 10, 1.0, 2.0));
  EXPECT_EQ(get(x, 99, 12), (std::vector<int>{0, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900, 1000}));
  x.set(110, 20000);
  EXPECT_FALSE(envelopeInterval(x, 110, 2, 2.0, 3.0));  // 40,000 refused, kept
  EXPECT_EQ(get(x, 110, 2), (std::vector<int>{20000, 2500}));
  EXPECT_TRUE(envelopeInterval(x, 110, 0, 1.0, 2.0));  // empty interval: nothing

  fill(x, 3);
  EXPECT_TRUE(envelopeInterval(x, 24570, 100, 2.0, 2.0));  // cut at the last sample
  EXPECT_EQ(x.get(24575), 6);
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ArrayOps, CopyRunsForwardAndStopsAtTheEnd) {
  put(x, 0, {1, 2, 3, 4, 0, 0});
  // Sample 4 is copied from sample 2, which this same call has already overwritten with 1; copying
  // backwards would give 1, 2, 1, 2, 3, 4 instead.
  copyStretchTo(x, 0, 3, 2);  // destination inside the stretch repeats its start
  EXPECT_EQ(get(x, 0, 6), (std::vector<int>{1, 2, 1, 2, 1, 2}));
  copyStretchTo(x, 0, 5, 24573);
  EXPECT_EQ(get(x, 24573, 3), (std::vector<int>{1, 2, 1}));
  EXPECT_TRUE(guardsIntact());
}

TEST_F(ArrayOps, WaveAndImpulses) {
  for (int i = 0; i < 256; ++i)
    x.set(static_cast<std::uint32_t>(kWaveTablePageStart + i), static_cast<std::int16_t>(i * 10));
  put(x, 0, {32767, 0, 0, 0});
  // A step of 256 is one table place, so sample i gets table entry 2 * i, which holds 20 * i.
  addWave(x, 0, 3, 512);  // two table places per sample
  EXPECT_EQ(get(x, 0, 4), (std::vector<int>{32767, 20, 40, 60}));

  fill(x, 1);
  std::vector<std::uint32_t> draws = {31999, 19, 12345, 0};  // r, gap, r, gap, ...
  std::size_t next = 0;
  randomImpulses(x, 100, 130, [&](std::uint32_t n) {
    // The scripted draws replace chance and repeat when used up. The check on v makes sure that
    // each one suits the bound asked for, so the remainder leaves it unchanged.
    const std::uint32_t v = draws[next++ % draws.size()];
    EXPECT_LT(v, n);
    return v % n;
  });
  // Impulses at 100, 100 + 4 + 19 = 123 and 123 + 4 = 127; the next would be at 146 > P2.
  EXPECT_EQ(x.get(100), (31999 - 16000) * 2);
  EXPECT_EQ(x.get(101), 1);
  EXPECT_EQ(x.get(123), (12345 - 16000) * 2);
  EXPECT_EQ(x.get(127), (31999 - 16000) * 2);
  EXPECT_EQ(x.get(128), 1);
  EXPECT_EQ(x.get(130), 1);
}

TEST(DialogText, NumbersAndLetters) {
  EXPECT_EQ(parseNumbers("  10 2.5 rest", 2), (std::vector<double>{10, 2.5}));
  EXPECT_EQ(parseNumbers("1,-0.5e1", 2), (std::vector<double>{1, -5}));
  EXPECT_EQ(parseNumbers("0.5 1000 1.5707963", 3), (std::vector<double>{0.5, 1000, 1.5707963}));
  // Too few numbers, leading text, values that are not finite and a lone sign all give no result,
  // whereas text after the wanted numbers is accepted above.
  for (const char* bad : {"", "10", "x 1", "1 nan", "1 inf", "1 -"}) EXPECT_FALSE(parseNumbers(bad, 2)) << bad;
  EXPECT_EQ(cp866Upper('z'), 'Z');
  // The small Cyrillic letters lie in two blocks with different distances to their capitals, 0x20
  // here and 0x50 for the next one, so both are tried.
  EXPECT_EQ(cp866Upper('\xA0'), '\x80');  // а -> А
  EXPECT_EQ(cp866Upper('\xEF'), '\x9F');  // я -> Я
  EXPECT_EQ(cp866Upper('5'), '5');
}

}  // namespace
}  // namespace wavelab
