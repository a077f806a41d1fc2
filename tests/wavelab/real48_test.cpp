#include "wavelab/real48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace wavelab {
namespace {

struct Pattern {
  double value;
  Real48 bytes;
};

// Worked by hand: exponent + 129 in byte 0, the 39 bits after the leading 1 from byte 1 (least
// significant) to byte 5, the sign in bit 7 of byte 5.
const Pattern kPatterns[] = {
    {0.0, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {-1.0, {0x81, 0x00, 0x00, 0x00, 0x00, 0x80}},
    {0.5, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {1.5, {0x81, 0x00, 0x00, 0x00, 0x00, 0x40}},
    {-2.5, {0x82, 0x00, 0x00, 0x00, 0x00, 0xA0}},
    {1000.0, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A}},      // 1.953125 * 2^9
    {5000.0, {0x8D, 0x00, 0x00, 0x00, 0x40, 0x1C}},      // 1.220703125 * 2^12
    {0.1, {0x7D, 0xCD, 0xCC, 0xCC, 0xCC, 0x4C}},         // 1.6 * 2^-4, last bit rounded up
    {kReal48Max, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},  // (2 - 2^-39) * 2^126
    {-kReal48Max, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
    {kReal48MinPositive, {0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},  // 2^-128
    {-kReal48MinPositive, {0x01, 0x00, 0x00, 0x00, 0x00, 0x80}},
};

TEST(Real48, HandWorkedPatternsBothWays) {
  for (const Pattern& p : kPatterns) {
    Real48 out{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(encodeReal48(p.value, out), Real48Error::None) << p.value;
    EXPECT_EQ(out, p.bytes) << p.value;
    if (p.value != 0.1) {  // 0.1 itself is not a 6-byte real
      EXPECT_EQ(decodeReal48(p.bytes), p.value);
    }
  }
}

TEST(Real48, ZeroExponentIsZeroWhateverTheMantissa) {
  EXPECT_EQ(decodeReal48(Real48{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}), 0.0);
  Real48 out{};
  EXPECT_EQ(encodeReal48(-0.0, out), Real48Error::None);
  EXPECT_EQ(out, (Real48{}));
}

TEST(Real48, RoundsToNearestAndCarriesIntoTheExponent) {
  Real48 out{};
  // Just under 1 by less than half a unit of the last place: rounds up to 1.0, exponent 81h.
  EXPECT_EQ(encodeReal48(1.0 - std::ldexp(1.0, -45), out), Real48Error::None);
  EXPECT_EQ(out, (Real48{0x81, 0, 0, 0, 0, 0}));
  // Half a unit above 1.0 ties to even (stays 1.0); three halves go to 1 + 2 units.
  EXPECT_EQ(encodeReal48(1.0 + std::ldexp(1.0, -40), out), Real48Error::None);
  EXPECT_EQ(out, (Real48{0x81, 0, 0, 0, 0, 0}));
  EXPECT_EQ(encodeReal48(1.0 + 3 * std::ldexp(1.0, -40), out), Real48Error::None);
  EXPECT_EQ(out, (Real48{0x81, 0x02, 0, 0, 0, 0}));
}

TEST(Real48, ValuesThatDoNotFitAreRefusedAndLeaveTheBytes) {
  const struct {
    double value;
    Real48Error error;
  } cases[] = {
      {std::ldexp(1.0, 127), Real48Error::TooLarge},
      {-std::ldexp(1.0, 127), Real48Error::TooLarge},
      {std::ldexp(1.0, 127) - std::ldexp(1.0, 86), Real48Error::TooLarge},  // rounds up past the largest
      {1e300, Real48Error::TooLarge},
      {std::ldexp(1.0, -129), Real48Error::TooSmall},
      {-1e-40, Real48Error::TooSmall},
      {std::numeric_limits<double>::denorm_min(), Real48Error::TooSmall},
      {std::numeric_limits<double>::infinity(), Real48Error::NotFinite},
      {std::numeric_limits<double>::quiet_NaN(), Real48Error::NotFinite},
  };
  for (const auto& c : cases) {
    Real48 out{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(encodeReal48(c.value, out), c.error) << c.value;
    EXPECT_EQ(out, (Real48{1, 2, 3, 4, 5, 6})) << c.value;
  }
}

TEST(Real48, RandomRoundTrips) {
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    // Any 6-byte real decodes to a double that encodes back to the same bytes...
    Real48 bytes{};
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    if (bytes[0] == 0) bytes = Real48{};
    Real48 again{};
    ASSERT_EQ(encodeReal48(decodeReal48(bytes), again), Real48Error::None);
    ASSERT_EQ(again, bytes);
    // ...and any double in range comes back within half a unit of the 39-bit mantissa.
    const double sign = random() % 2 ? 1.0 : -1.0;
    const double x = sign * std::ldexp(std::uniform_real_distribution<double>(1.0, 2.0)(random),
                                       std::uniform_int_distribution<int>(-128, 125)(random));
    Real48 r{};
    ASSERT_EQ(encodeReal48(x, r), Real48Error::None);
    ASSERT_LE(std::fabs(decodeReal48(r) - x), std::fabs(x) * std::ldexp(1.0, -40)) << x;
  }
}

TEST(Real48, RoundingKeepsTheFileValue) {
  // 2.4576 s must stay 24,576 samples: the nearest double gives 24,575.99..., the 6-byte real
  // lies just above.
  EXPECT_GE(roundToReal48(2.4576) * 10000.0, 24576.0);
  EXPECT_EQ(roundToReal48(5000.0), 5000.0);
  EXPECT_EQ(roundToReal48(1e300), 1e300);  // does not fit: unchanged
}

}  // namespace
}  // namespace wavelab
