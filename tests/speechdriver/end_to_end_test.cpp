// End to end: a dictionary file in a work folder, the test program speak_dictionary run as an
// executable with --headless and --audio-out, the driver installed by the runner and speaking
// with the default basis beside the programs; the recording measured.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/speech/dictionary.h"
#include "common/speech/names.h"
#include "pc/cp866.h"
#include "tests/speechdriver/driver_rig.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace drivertest {
namespace {

using namespace pc;  // the _cp866 literal

struct ProgramRun {
  int code = -1;
  std::vector<float> sound;
  int rateHz = 0;
};

// Runs a built program headless in `dir`, recording the board into `wavName`.
ProgramRun runHeadless(const std::filesystem::path& dir, const std::string& program, const std::string& options,
                       const std::string& args, const std::string& wavName = "out.wav") {
  const auto wav = dir / wavName;
  std::filesystem::remove(wav);
  const std::string command = "cd '" + dir.string() + "' && '" + std::string(BIN_DIR) + "/" + program +
                              "' --headless --max-seconds 60 --audio-out " + wavName + " " + options + " " + args +
                              " 2>/dev/null";
  ProgramRun r;
  const int status = std::system(command.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.sound = support::readWavMono(wav, &r.rateHz);
  return r;
}

ProgramRun speakDictionary(const std::filesystem::path& dir, const std::string& options, const std::string& args) {
  return runHeadless(dir, "speak_dictionary", options, args);
}

// First and last sample louder than `level`.
std::pair<std::size_t, std::size_t> soundingStretch(const std::vector<float>& x, float level = 0.02f) {
  std::size_t first = x.size(), last = 0;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (std::abs(x[i]) > level) {
      first = std::min(first, i);
      last = i;
    }
  return {first, last};
}

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    dir = DriverRig::makeDir();
    const auto names = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "phonema.c7");
    ASSERT_EQ(names.size(), speech::kNamesFileBytes);
    const speech::NamesView view(names.data(), speech::kNamesFileBytes);
    a = speech::findPhoneme(view, "А"_cp866.str());
    o = speech::findPhoneme(view, "О"_cp866.str());
    ASSERT_GE(a, 0);
    ASSERT_GE(o, 0);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Period 120: А for 36 units, О for 12, fading out; one element, or the same twice.
  void writeDictionary(int elements) {
    const std::vector<std::uint8_t> phrase = description(120, {{static_cast<std::uint8_t>(a), 0xE0},
                                                               {static_cast<std::uint8_t>(a), 0xE0},
                                                               {static_cast<std::uint8_t>(a), 0xE0},
                                                               {static_cast<std::uint8_t>(o), 0xE0},
                                                               {speech::kHalfCode, 0x20},
                                                               {speech::kPausePhoneme, 0x00}});
    std::vector<std::span<const std::uint8_t>> list(static_cast<std::size_t>(elements), phrase);
    const auto file = speech::writeDictionary(list);
    ASSERT_TRUE(file);
    writeFile(dir / "demo.c7", *file);
  }

  std::filesystem::path dir;
  int a = -1, o = -1;
};

TEST_F(EndToEnd, SpeaksTheDictionaryWithTheDefaultBasisAtItsPitch) {
  writeDictionary(1);
  const ProgramRun r = speakDictionary(dir, "", "demo.c7 0");
  ASSERT_EQ(r.code, 0);
  ASSERT_FALSE(r.sound.empty());
  const auto [first, last] = soundingStretch(r.sound);
  ASSERT_LT(first, last);
  // 48 units of vowels and the fade: about 0.6 s + 0.03 s of sound.
  const double seconds = static_cast<double>(last - first) / r.rateHz;
  EXPECT_NEAR(seconds, 0.63, 0.05);
  // The А in its middle repeats at the monotone period plus the jitter (0..3, 1.2 on average):
  // 10,000 / 121.2 Hz within 2 %.
  const std::size_t from = first + static_cast<std::size_t>(0.05 * r.rateHz);
  const double period = support::autocorrelationPeriod(r.sound, from, from + static_cast<std::size_t>(0.25 * r.rateHz),
                                                       static_cast<std::size_t>(r.rateHz / 120),
                                                       static_cast<std::size_t>(r.rateHz / 60));
  ASSERT_GT(period, 0);
  EXPECT_NEAR(r.rateHz / period, 10000.0 / 121.2, 0.02 * 10000.0 / 121.2);
}

TEST_F(EndToEnd, DriverAbsentOrDictionaryRefused) {
  writeDictionary(1);
  EXPECT_EQ(speakDictionary(dir, "--no-speech-driver", "demo.c7 0").code, 3);
  EXPECT_EQ(speakDictionary(dir, "", "missing.c7 0").code, 11);
  // Phrase 1 of a one-element dictionary answers 1 and speaks nothing.
  const ProgramRun outOfRange = speakDictionary(dir, "", "demo.c7 1");
  EXPECT_EQ(outOfRange.code, 20);
}

TEST_F(EndToEnd, TheFoldersBasisComesFirst) {
  writeDictionary(2);
  writeFile(dir / "BASREZ.C7", std::vector<std::uint8_t>(speech::kBasisBytes, 0));
  const ProgramRun r = speakDictionary(dir, "", "demo.c7 0 1");
  ASSERT_EQ(r.code, 0);
  const auto [first, last] = soundingStretch(r.sound, 0.001f);
  EXPECT_GT(first, last) << "an all-zero basis speaks silence";
  // Both phrases were spoken all the same: 2 x about 0.68 s of virtual time.
  EXPECT_GT(static_cast<double>(r.sound.size()) / r.rateHz, 1.3);
}

// The phrase's road: phonbase turns typed Russian into a description, saves it as a .PC7 and
// plays it (its first F10 after start); a dictionary made of that file is spoken by the driver
// (its first phrase after start). Same description, same basis, same fresh run state: the same
// samples reach the board, so the two recordings match.
TEST_F(EndToEnd, PhonbasesDescriptionSoundsTheSameFromTheDriver) {
  for (const char* f : {"phonema.c7", "phonlen.c7", "BASREZ.C7"})
    std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / f, dir / f);
  const ProgramRun phonbase = runHeadless(
      dir, "phonbase", "--keys \"Down Enter Ctrl+F6 'ма/ма' Enter Ctrl+F3 'demo' Enter F10 wait:3000 Esc Esc\"", "",
      "phonbase.wav");
  ASSERT_EQ(phonbase.code, 0);
  const auto pc7 = support::readFileBytes(dir / "demo.pc7");
  ASSERT_GE(pc7.size(), 5u);
  const std::vector<std::span<const std::uint8_t>> elements = {pc7};
  writeFile(dir / "demo.c7", *speech::writeDictionary(elements));
  std::filesystem::remove(dir / "BASREZ.C7");  // the driver takes the same basis from beside the programs

  const ProgramRun driver = speakDictionary(dir, "", "demo.c7 0");
  ASSERT_EQ(driver.code, 0);
  const auto [pFirst, pLast] = soundingStretch(phonbase.sound);
  const auto [dFirst, dLast] = soundingStretch(driver.sound);
  ASSERT_LT(pFirst, pLast);
  ASSERT_LT(dFirst, dLast);
  EXPECT_NEAR(static_cast<double>(dLast - dFirst), static_cast<double>(pLast - pFirst), 0.002 * driver.rateHz);
  // Sample by sample from the onsets: the difference is a small part of the sound.
  const std::size_t n = std::min(pLast - pFirst, dLast - dFirst);
  double diff = 0, level = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = driver.sound[dFirst + i] - phonbase.sound[pFirst + i];
    diff += d * d;
    level += static_cast<double>(phonbase.sound[pFirst + i]) * phonbase.sound[pFirst + i];
  }
  EXPECT_LT(diff, 0.01 * level);
}

}  // namespace
}  // namespace drivertest
