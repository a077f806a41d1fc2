// Starting: without the driver, with a dictionary the driver refuses, and with the real driver
// and dictionaries good, missing, broken and short.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/dictionary.h"
#include "speechdriver/speech_driver.h"
#include "tests/speakdemo/speakdemo_rig.h"

namespace speakdemo_test {
namespace {

std::string row(const pc::Pc& pc, int r) {
  std::string line = pc::screenLines(pc.video).at(static_cast<std::size_t>(r - 1));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

TEST(StartUp, WithoutTheDriverItSaysSoAndEndsWithZero) {
  SpeakdemoRig rig;  // vector A8h stays empty
  const auto outcome = rig.run("", 5);
  EXPECT_FALSE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(rig.machine.pc.video.mode(), 3);
  EXPECT_EQ(row(rig.machine.pc, 1), "Не загружен драйвер синтезатора речи");
  // A line end follows the message.
  pc::Crt crt(rig.machine.pc);
  EXPECT_EQ(crt.whereX(), 1);
  EXPECT_EQ(crt.whereY(), 2);
}

TEST(StartUp, ADictionaryTheDriverRefusesEndsWithOne) {
  for (const std::uint16_t answer : {1, 2, 5, 0xFFFF}) {
    SCOPED_TRACE(answer);
    SpeakdemoRig rig;
    rig.installRecordingDriver();
    rig.loadAnswer = answer;
    const auto outcome = rig.run("", 5);
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(outcome.code, 1);
    ASSERT_EQ(rig.calls.size(), 1u) << "nothing is spoken";
    EXPECT_EQ(rig.calls[0].name, "demovoc.c7");
    EXPECT_EQ(rig.machine.pc.video.mode(), 3);
    EXPECT_EQ(row(rig.machine.pc, 1), "Файл словаря не загружен");
  }
}

TEST(StartUp, WithoutMemoryForTheNameTheDictionaryIsNotLoaded) {
  pc::PcConfig config = support::ScriptedMachine::quietConfig();
  config.freeMemoryKb = 0;
  SpeakdemoRig rig(config);
  rig.installRecordingDriver();
  const auto outcome = rig.run("", 5);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_TRUE(rig.calls.empty());
  EXPECT_EQ(row(rig.machine.pc, 1), "Файл словаря не загружен");
}

// With the driver itself, in a folder holding `dictionary` as demovoc.c7 (none when empty).
struct RealDriverRun {
  SpeakdemoRig rig;
  std::unique_ptr<speechdriver::SpeechDriver> driver = speechdriver::installSpeechDriver(rig.machine.pc);
  std::vector<std::string> shots;  // the screen's row 5 at each shot: item

  explicit RealDriverRun(const std::vector<std::uint8_t>& dictionary) {
    if (dictionary.empty()) return;
    std::ofstream out(rig.machine.dir() / "demovoc.c7", std::ios::binary);
    out.write(reinterpret_cast<const char*>(dictionary.data()), static_cast<std::streamsize>(dictionary.size()));
  }
  support::ScriptedMachine::Outcome run(const std::string& script) {
    std::string error;
    EXPECT_TRUE(rig.machine.keys(script, &error, [this](pc::Pc& pc, const std::string&) {
      shots.push_back(row(pc, 5));
      return std::string();
    })) << error;
    return rig.machine.run(speakdemoMain);
  }
};

TEST(StartUp, AMissingOrBrokenDictionaryEndsWithOne) {
  const std::vector<std::uint8_t> cutShort = {17, 0, 36, 0};        // 17 elements, the table cut off
  const std::vector<std::uint8_t> falling = {1, 0, 4, 0, 3, 0, 0};  // o(1) below o(0)
  for (const auto& file : {std::vector<std::uint8_t>{}, cutShort, falling}) {
    RealDriverRun r(file);
    ::testing::internal::CaptureStderr();
    const auto outcome = r.run("");
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(outcome.ended);
    EXPECT_EQ(outcome.code, 1);
    EXPECT_EQ(row(r.rig.machine.pc, 1), "Файл словаря не загружен");
    EXPECT_EQ(stderrText, "Файл словаря не загружен\n");
    // The screen keeps the message without a line end.
    pc::Crt crt(r.rig.machine.pc);
    EXPECT_EQ(crt.whereY(), 1);
  }
}

TEST(StartUp, AShortDictionaryLeavesTheOtherPhrasesSilent) {
  // Two elements of one short pause each: phrases 2 … 16 are not in it, the driver answers
  // them with silence at once, and the presentation goes on through its pauses all the same.
  const std::vector<std::uint8_t> pause = {100, speech::kPausePhoneme, 0x00, speech::kPausePhoneme, 0x00};
  const std::vector<std::span<const std::uint8_t>> elements = {pause, pause};
  RealDriverRun r(*speech::writeDictionary(elements));
  // The wait starts at the first pause, about 1 s in; 11.5 s later example 3 (the 13th screen,
  // each taking little more than its pause of 1 s) is up.
  const auto outcome = r.run("wait:11500 shot:x");
  EXPECT_TRUE(outcome.ended);
  ASSERT_EQ(r.shots.size(), 1u);
  EXPECT_EQ(r.shots[0], "   ПЕРЕ-");
}

}  // namespace
}  // namespace speakdemo_test
