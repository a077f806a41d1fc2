// dictedit's speech through a recording driver on A8h: what SpeakText is handed, no call without
// the driver, and Ctrl+F10 stepping a second apart until a key.
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "dictedit_rig.h"
#include "host/wav.h"
#include "speechdriver/speech_driver.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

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
  const auto outcome = rig.run("F3 'd' Enter F10 Ctrl+F10 wait:3000");
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_TRUE(outcome.ended);
  // Ctrl+F10 still steps through to the place after the last element.
  EXPECT_NE(rig.totals().find("N   2 "), std::string::npos);
}

TEST(DicteditSpeech, AnEmptyElementSpeaksNothing) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({Bytes{}, kDescriptionA}));
  rig.run("F3 'd' Enter F10 Ctrl+F10 wait:3000");
  ASSERT_EQ(rig.calls.size(), 1u);
  EXPECT_EQ(rig.calls[0].bytes, kDescriptionA);
}

TEST(DicteditSpeech, StreamSpeaksEachElementASecondApartUntilAKey) {
  DicteditRig rig;
  rig.installRecordingDriver();
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA, kDescriptionB}));
  // The wait keeps the script going while the elements are spoken (a spent script would end the run
  // at the first look at the keyboard).
  rig.run("F3 'd' Enter Down Ctrl+F10 wait:4000");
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

  // A key typed during the second element's second stops the run after it and is then read as
  // a command (F9). The script's wait starts at the first look at the keyboard, after 1 s.
  DicteditRig stopped;
  stopped.installRecordingDriver();
  stopped.writeFile("d.C7", dictionaryOf({kDescriptionA, kDescriptionB, kDescriptionA, kDescriptionB}));
  stopped.run("F3 'd' Enter Ctrl+F10 wait:500 F9");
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

TEST(DicteditSpeech, WithTheDriverTenIsHeardOnTheBoard) {
  DicteditRig rig;
  const auto driver = speechdriver::installSpeechDriver(rig.machine.pc);
  rig.writeFile("d.C7", dictionaryOf({kDescriptionA}));
  std::string error;
  const auto wavPath = rig.machine.dir() / "out.wav";
  auto sink = host::WavWriter::create(wavPath.string(), error);
  ASSERT_TRUE(sink) << error;
  rig.machine.pc.board.setAudioSink(sink.get());
  const pc::Nanos before = rig.machine.pc.now();
  rig.run("F3 'd' Enter F10 End F10");
  const pc::Nanos spoken = rig.machine.pc.now() - before;
  rig.machine.pc.board.sync();
  rig.machine.pc.board.setAudioSink(nullptr);
  ASSERT_TRUE(sink->finish(error)) << error;
  const std::vector<float> x = support::readWavMono(wavPath);
  // "АОУ" of four units each and a pause of twelve: 2,048 samples at 10 kHz, about 0.2 s.
  EXPECT_GT(spoken, 150 * pc::kNsPerMs);
  ASSERT_GT(x.size(), 48'000u / 10);
  EXPECT_GT(support::rms(x, 0, x.size()), 0.02);
}

}  // namespace
