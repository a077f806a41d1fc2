// End to end: the program itself, headless, with the speech driver the runner installs, the
// dictionary the build made and the default basis beside the programs; one whole pass recorded
// with --audio-out and measured.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/names.h"
#include "tests/support/scripted_machine.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace speakdemo_test {
namespace {

// The single sounds the text conversion names (vowels, hard and soft consonants).
constexpr int kSoundsOfTheText = 40;

class EndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("speakdemo_e2e_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / "demovoc.c7", dir / "demovoc.c7");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Runs speakdemo for `seconds` of virtual time (the script waits longer, so the time limit
  // ends the run: exit code 124).
  int run(double seconds, const std::string& keys) {
    const std::string command = "cd '" + dir.string() + "' && '" + std::string(BIN_DIR) +
                                "/speakdemo' --headless --audio-out out.wav --max-seconds " + std::to_string(seconds) +
                                " --keys '" + keys + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path dir;
};

TEST_F(EndToEnd, OnePassIsFourteenStretchesOfSpeechASecondApart) {
  // Without the recorded corpus the build makes a basis of a few vowels and a hiss: most names
  // of the phrases are missing from it, and what is left of them starts and stops anywhere.
  const auto names = support::readFileBytes(std::filesystem::path(DEFAULT_DATA_DIR) / "phonema.c7");
  ASSERT_EQ(names.size(), speech::kNamesFileBytes);
  if (speech::basisPeriodCount(speech::NamesView(names.data(), names.size())) < kSoundsOfTheText)
    GTEST_SKIP() << "the default basis lacks most sounds of the text (made without the recorded corpus)";

  ASSERT_EQ(run(150, "wait:1000000"), 124);
  int rateHz = 0;
  const std::vector<float> sound = support::readWavMono(dir / "out.wav", &rateHz);
  ASSERT_GT(rateHz, 0);
  // Pauses inside a phrase are short (0.5 s at most); the pauses between phrases last 1 s.
  const std::vector<support::Stretch> s = support::soundingStretches(sound, rateHz, 0.7);
  // Ten presentation screens, three examples, the two calendar phrases as one (1 ms apart),
  // then the next pass begins.
  ASSERT_GE(s.size(), 16u);
  EXPECT_LT(s[0].startS, 0.1);
  for (std::size_t i = 1; i <= 14; ++i) {
    const double gap = s[i].startS - s[i - 1].endS;
    EXPECT_GE(gap, 1.0) << "before stretch " << i;
    EXPECT_LE(gap, 1.15) << "before stretch " << i;
  }
  // Phrase 1 again: the same length as the first time (the driver's jitter goes on between
  // the calls, so not the same samples).
  EXPECT_NEAR(s[14].seconds(), s[0].seconds(), 0.02);
  EXPECT_GT(s[0].seconds(), 0.3);
}

}  // namespace
}  // namespace speakdemo_test
