/*
 * Types each sample answer twice, once for readInteger and once for readReal, and compares
 * acceptance and value with the table. The two flags differ where a line is a valid real but not
 * an integer, such as 0.16.
 */
#include "wavelab_fixture.h"

namespace {

using namespace wavelab;
using NumberInputTest = WavelabFixture;

// What a typed answer gives: a number, or a refusal the caller reports like one out of range.
TEST_F(NumberInputTest, IntegersAndRealsAreTakenOnlyWhenTheWholeLineIsANumber) {
  // 1e999 overflows a double, so both readers refuse it; twenty nines exceed a 64-bit long but are
  // accepted as the real 1e20.
  struct Case {
    const char* typed;
    bool integerOk;
    long integer;
    bool realOk;
    double real;
  } cases[] = {
      {"48", true, 48, true, 48},
      {" -7 ", true, -7, true, -7},
      {"+3", true, 3, true, 3},
      {"0.16", false, 0, true, 0.16},
      {"2.5e3", false, 0, true, 2500},
      {"12x", false, 0, false, 0},
      {"", false, 0, false, 0},
      {"nan", false, 0, false, 0},
      {"inf", false, 0, false, 0},
      {"0x10", false, 0, false, 0},
      {"1e999", false, 0, false, 0},
      {"99999999999999999999", false, 0, true, 1e20},
  };
  for (const auto& c : cases) {
    // The empty answer is a bare Enter; quotes keep the blanks around -7 in the typed text.
    const std::string line = *c.typed ? "'" + std::string(c.typed) + "' Enter" : "Enter";
    long i = 0;
    keys(line);
    EXPECT_EQ(readInteger(*w, i, 30), c.integerOk) << c.typed;
    if (c.integerOk) {
      EXPECT_EQ(i, c.integer) << c.typed;
    }
    double r = 0;
    keys(line);
    EXPECT_EQ(readReal(*w, r), c.realOk) << c.typed;
    if (c.realOk) {
      EXPECT_DOUBLE_EQ(r, c.real) << c.typed;
    }
  }
}

}  // namespace
