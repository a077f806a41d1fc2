// LoadDictionary: which files load, what each refusal answers, and that a refusal keeps the
// dictionary loaded before.
#include <gtest/gtest.h>

#include <cstring>

#include "common/speech/driver_calls.h"
#include "pc/pc.h"
#include "tests/speechdriver/driver_rig.h"

namespace drivertest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 11-byte dictionary of one 5-byte element: n = 1, o(0) = 4, o(1) = 9, the element.
const Bytes kOneElement = {1, 0, 4, 0, 9, 0, 100, kVowel, 0x40, kHiss, 0x20};

TEST(LoadDictionary, AnswersByFile) {
  struct Case {
    const char* what;
    Bytes file;  // empty with `absent`: no file at all
    bool absent;
    std::uint16_t ax;
    std::size_t elements;  // after the call
  };
  Bytes trailing = kOneElement;
  trailing.insert(trailing.end(), {7, 7, 7});
  const Case cases[] = {
      {"the 11-byte file", kOneElement, false, 0, 1},
      {"trailing bytes ignored", trailing, false, 0, 1},
      {"n = 0 is an empty dictionary", {0, 0, 2, 0}, false, 0, 0},
      {"two elements, one of them empty", {2, 0, 6, 0, 11, 0, 11, 0, 100, kVowel, 0x40, kHiss, 0x20}, false, 0, 2},
      {"no such file", {}, true, 1, 1},
      {"empty file", {}, false, 2, 1},
      {"3 bytes", {1, 0, 4}, false, 2, 1},
      {"table past the end", {3, 0, 8, 0, 9, 0}, false, 2, 1},
      {"o(0) wrong", {1, 0, 5, 0, 9, 0, 100, 0, 0, 0, 0}, false, 3, 1},
      {"offsets falling", {2, 0, 6, 0, 11, 0, 9, 0, 100, 0, 0, 0, 0, 0}, false, 3, 1},
      {"elements past the end", {1, 0, 4, 0, 9, 0, 100, kVowel, 0x40, kHiss}, false, 4, 1},
  };
  for (const Case& c : cases) {
    DriverRig d;
    writeFile(d.dir / "good.c7", kOneElement);
    ASSERT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName("good.c7")), 0);
    if (!c.absent) writeFile(d.dir / "TRY.C7", c.file);
    EXPECT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName("try.c7")), c.ax) << c.what;
    EXPECT_EQ(d.driver.elementCount(), c.elements) << c.what;
    // A refusal keeps the dictionary before it, and it still speaks.
    if (c.ax != 0) {
      const std::size_t from = d.rig.trace.size();
      EXPECT_EQ(speech::SpeakPhrase(d.rig.pc, 0), 0) << c.what;
      EXPECT_FALSE(soundingBlocks(d.rig, from).empty()) << c.what;
    }
  }
}

TEST(LoadDictionary, NameMustEndWithin128Bytes) {
  DriverRig d;
  const std::string longest(127, 'A');
  writeFile(d.dir / "good.c7", kOneElement);
  ASSERT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName("good.c7")), 0);
  EXPECT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName(longest)), 1);  // read whole, not found
  EXPECT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName(longest + "A")), 5);
  EXPECT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName("")), 1);
  EXPECT_EQ(d.driver.elementCount(), 1u);
  // A name running to the end of its segment goes on at offset 0 of the same segment.
  const pc::FarPtr wrap{0x3000, 0xFFFC};
  const char text[] = "good.c7";
  for (std::uint16_t i = 0; i < sizeof text; ++i) d.rig.pc.mem.at(wrap + i) = static_cast<std::uint8_t>(text[i]);
  EXPECT_EQ(speech::LoadDictionary(d.rig.pc, wrap), 0);
}

TEST(SpeakPhrase, InAndOutOfRange) {
  DriverRig d;
  EXPECT_EQ(speech::SpeakPhrase(d.rig.pc, 0), 1);                                              // no dictionary yet
  writeFile(d.dir / "two.c7", Bytes{2, 0, 6, 0, 11, 0, 16, 0, 100, kVowel, 0x40, kHiss, 0x20,  //
                                    120, kOther, 0x40, speech::kPausePhoneme, 0xE0});
  ASSERT_EQ(speech::LoadDictionary(d.rig.pc, d.placeName("two.c7")), 0);
  for (std::uint16_t n : {0, 1}) {
    const std::size_t from = d.rig.trace.size();
    EXPECT_EQ(speech::SpeakPhrase(d.rig.pc, n), 0) << n;
    EXPECT_FALSE(soundingBlocks(d.rig, from).empty()) << n;
  }
  for (std::uint16_t n : {2, 3, 0xFFFF}) {
    const std::size_t from = d.rig.trace.size();
    const pc::Nanos t0 = d.rig.pc.now();
    EXPECT_EQ(speech::SpeakPhrase(d.rig.pc, n), 1) << n;
    EXPECT_EQ(d.rig.pc.now(), t0) << n;
    EXPECT_TRUE(d.rig.slotBlocks(from).empty()) << n;
  }
}

}  // namespace
}  // namespace drivertest
