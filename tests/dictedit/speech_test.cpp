// dictedit's speech through a recording driver on A8h: what SpeakText is handed, no call without
// the driver, and Ctrl+F10 stepping a second apart until a key.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "dictedit_rig.h"

namespace {

using dictedit_test::Bytes;
using dictedit_test::DicteditRig;
using dictedit_test::kDescriptionA;
using dictedit_test::kDescriptionB;

Bytes dictionaryOf(const std::vector<Bytes>& elements) {
  std::vector<std::span<const std::uint8_t>> spans(elements.begin(), elements.end());
  return *speech::writeDictionary(spans);
}

TEST(DicteditSpeech, TenHandsElementNToSpeakText) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  rig.run("F3 'd' Enter Down F10 F8 '300' Enter F10 End F10");
  ASSERT_EQ(rig.calls.size(), 2u);
  for (const auto& call : rig.calls) {
    EXPECT_EQ(call.regs.ax, 0x0100);
    EXPECT_EQ(call.regs.cx, kDescriptionB.size());
  }
  EXPECT_EQ(rig.calls[0].bytes, kDescriptionB);
  EXPECT_EQ(rig.calls[1].bytes, dictedit_test::withPeriod(kDescriptionB, 44));
}

TEST(DicteditSpeech, NoCallOnceTheVectorsOffsetIsZero) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB}));
  rig.machine.pc.mem.setWord(0, 0x02A0, 0);  // the segment word stays
  const auto outcome = rig.run("F3 'd' Enter F10 Ctrl+F10");
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_TRUE(outcome.ended);
  // Ctrl+F10 still steps through to the place after the last element.
  EXPECT_NE(rig.totals().find("N   2 "), std::string::npos);
}

TEST(DicteditSpeech, AnEmptyElementSpeaksNothing) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({Bytes{}, kDescriptionA}));
  rig.run("F3 'd' Enter F10 Ctrl+F10");
  ASSERT_EQ(rig.calls.size(), 1u);
  EXPECT_EQ(rig.calls[0].bytes, kDescriptionA);
}

TEST(DicteditSpeech, StreamSpeaksEachElementASecondApartUntilAKey) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA, kDescriptionB}));
  rig.run("F3 'd' Enter Down Ctrl+F10");
  ASSERT_EQ(rig.calls.size(), 3u);  // from N = 1 on
  EXPECT_EQ(rig.calls[0].bytes, kDescriptionB);
  EXPECT_EQ(rig.calls[1].bytes, kDescriptionA);
  EXPECT_EQ(rig.calls[2].bytes, kDescriptionB);
  for (std::size_t i = 1; i < rig.calls.size(); ++i) {
    const pc::Nanos apart = rig.calls[i].at - rig.calls[i - 1].at;
    EXPECT_GE(apart, 1000 * pc::kNsPerMs);
    EXPECT_LT(apart, 1100 * pc::kNsPerMs);
  }
  EXPECT_NE(rig.totals().find("N   4 "), std::string::npos);

  // A key 1.5 s in stops the run after the second element and is then read as a command (F9).
  DicteditRig stopped;
  stopped.installRecordingDriver();
  stopped.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA, kDescriptionB}));
  stopped.run("F3 'd' Enter Ctrl+F10 wait:1500 F9");
  EXPECT_EQ(stopped.calls.size(), 2u);
  EXPECT_EQ(stopped.row(1), "Номер элемента?");
  EXPECT_NE(stopped.totals().find("N   2 "), std::string::npos);

  // Started after the last element it does nothing.
  DicteditRig atEnd;
  atEnd.installRecordingDriver();
  atEnd.writeFile("d.C7", dictionaryOf({kDescriptionA}));
  atEnd.run("F3 'd' Enter End Ctrl+F10");
  EXPECT_TRUE(atEnd.calls.empty());
}

}  // namespace
