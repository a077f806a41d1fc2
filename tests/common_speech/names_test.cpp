// The names record: lookups compare whole names (length byte included) and nothing reads
// outside the 1,024 bytes whatever a file held.
#include <gtest/gtest.h>

#include <array>

#include "common/speech/names.h"
#include "pc/cp866.h"

namespace {

using Names = std::array<std::uint8_t, speech::kNamesFileBytes>;

Names namesWith(std::initializer_list<std::pair<int, const char*>> records) {
  Names t{};
  for (auto [n, name] : records) speech::setName(t, n, name);
  return t;
}

TEST(Names, TypedNamesArePaddedAndTheFirstMatchWins) {
  Names t = namesWith({{3, "A"}, {7, "A"}, {9, "ABC"}, {200, "X_1"}});
  EXPECT_EQ(speech::findPhoneme(t, "A"), 3);
  EXPECT_EQ(speech::findPhoneme(t, "A  "), 3);
  EXPECT_EQ(speech::findPhoneme(t, "ABCD"), 9) << "only three characters take part";
  EXPECT_EQ(speech::findPhoneme(t, "X_1"), 200);
  EXPECT_EQ(speech::findPhoneme(t, "Q"), -1);
  // Records of zeros are length 0: never equal to a padded name, not even three blanks.
  EXPECT_EQ(speech::findPhoneme(t, ""), -1);
}

TEST(Names, OnlyALengthByteOfThreeMatches) {
  Names t = namesWith({{5, "AB "}});
  t[5 * 4] = 2;  // "AB" of length 2: never a typed name
  EXPECT_EQ(speech::findPhoneme(t, "AB"), -1);
  EXPECT_EQ(speech::shownName(t, 5), "AB ");
  t[5 * 4] = 0;
  EXPECT_EQ(speech::shownName(t, 5), "   ");
  // A length byte past three shows three characters, not the next record's bytes.
  t[5 * 4] = 200;
  EXPECT_EQ(speech::shownName(t, 5), "AB ");
  Names last{};
  last[255 * 4] = 255;
  last[255 * 4 + 1] = 'Z';
  EXPECT_EQ(speech::shownName(last, 255), std::string("Z\0\0", 3));
}

TEST(Names, BasisEndsAtTheFirstStarsAmongTheFirst252) {
  struct Case {
    int starsAt;
    int periods;
  } cases[] = {{10, 10}, {0, 0}, {251, 251}, {252, 252}, {255, 252}, {-1, 252}};
  for (const Case& c : cases) {
    Names t = namesWith({{40, "ab"}});
    if (c.starsAt >= 0) speech::setName(t, c.starsAt, "***");
    speech::setName(t, 5, "**");  // "** " is not the marker
    EXPECT_EQ(speech::basisPeriodCount(t), c.periods) << c.starsAt;
  }
}

TEST(Names, TypingReplacesACharacterAndKeepsTheLength) {
  Names t{};
  speech::setNameCharacter(t, 17, 2, 'q');
  EXPECT_EQ(t[17 * 4], 0);
  EXPECT_EQ(t[17 * 4 + 2], 'q');
  EXPECT_EQ(speech::shownName(t, 17), "   ") << "a name of length 0 still shows empty";
  speech::setNameCharacter(t, 17, 4, 'x');  // no fourth character
  EXPECT_EQ(t[18 * 4], 0);
}

}  // namespace

namespace {

TEST(Names, TypedTextIsCutAtUnderscoresBlanksAndCapitals) {
  using pc::operator""_cp866;
  const std::string text = "М_2 Мьа_4"_cp866.str();
  const auto cut = speech::cutNames(text);
  ASSERT_EQ(cut.size(), 5u);
  EXPECT_EQ(cut[0], "М"_cp866.view());
  EXPECT_EQ(cut[1], "_2");
  EXPECT_EQ(cut[2], " ");
  EXPECT_EQ(cut[3], "Мьа"_cp866.view());
  EXPECT_EQ(cut[4], "_4");
  EXPECT_TRUE(speech::cutNames("").empty());
  EXPECT_EQ(speech::cutNames("ab").size(), 1u) << "lower case continues a name";
}

}  // namespace
