// End to end, headless: a synthetic vowel at 100 Hz on the board's input is captured, paged,
// saved as a signal file, cut into two basis periods (one voiced, one voiceless) and the basis
// written from the file mode; the file read back and written again gives the same bytes; a
// stretch between two pointers plays at the pitch the two rates give.
#include <cmath>
#include <numbers>

#include "../phonbase/phonbase_fixture.h"
#include "../phonbase/test_basis.h"
#include "cut_reference.h"
#include "host/wav.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

using namespace phonbase_test;

// 12 s at 48 kHz of a glottal-like tone at 100 Hz: harmonics 1..25 falling as 1/k, so the wave
// rises once and falls once a period.
void writeVowel(const std::filesystem::path& path) {
  std::vector<float> x(48000 * 12);
  for (std::size_t i = 0; i < x.size(); ++i) {
    double v = 0;
    for (int k = 1; k <= 25; ++k) v += std::sin(2 * std::numbers::pi * 100.0 * k * static_cast<double>(i) / 48000) / k;
    x[i] = static_cast<float>(0.35 * v);
  }
  ASSERT_TRUE(support::writeWav(path, x, 48000));
}

// Cycles per sample of raw signed 8-bit samples.
double cyclesPerSample(const Bytes& raw) {
  std::vector<float> x;
  for (std::uint8_t b : raw) x.push_back(static_cast<std::int8_t>(b) / 128.0f);
  return support::pitchOf(x).cyclesPerSample;
}

// The pitch of the played stretch: the part of the recording above a tenth of its peak.
double playedHz(const std::vector<float>& out) {
  float peak = 0;
  for (float v : out) peak = std::max(peak, std::abs(v));
  std::size_t from = 0, to = out.size();
  while (from < to && std::abs(out[from]) < 0.1f * peak) ++from;
  while (to > from && std::abs(out[to - 1]) < 0.1f * peak) --to;
  return support::pitchOf(out, from + 480, to - 480).cyclesPerSample * 48000;  // 10 ms in from each end
}

class SignalScenario : public PhonbaseTest {
 protected:
  // The program with the vowel on the input and the output recorded.
  int runWithSound(const std::string& script, std::vector<std::string> args = {}) {
    writeVowel(dir() / "vowel.wav");
    machine(script);
    std::string error;
    auto in = host::WavSource::open((dir() / "vowel.wav").string(), error);
    auto out = host::WavWriter::create((dir() / "out.wav").string(), error);
    EXPECT_TRUE(in && out) << error;
    pc->board.setAudioSource(in.get());
    pc->board.setAudioSink(out.get());
    int code = -1;
    try {
      code = host::runOnMachine(*pc, phonbaseMain, args);
    } catch (const pc::RunEnded& e) {
      code = e.code;
    }
    pc->board.sync();
    pc->board.setAudioSource(nullptr);
    pc->board.setAudioSink(nullptr);
    out.reset();
    played = support::readWavMono(dir() / "out.wav");
    return code;
  }
  std::vector<float> played;
};

TEST_F(SignalScenario, VoiceCapturedCutIntoTheBasisAndSaved) {
  TestBasis(5).writeTo(dir());
  const std::string capture = "Enter F6 x wait:100 x Ins ";  // mode 1, capture, leave the panorama, pointer 1 at 512
  const std::string cutAndSave =
      "'*' '30' Enter Ctrl+F3 'voice.raw' Enter y "  // 512 .. 15,359
      "'*' '20' Enter F5 F8 y "                      // voiced period at 10,240 into phoneme 0
      "F9 Right Enter '*' '25' Enter Ctrl+F5 F8 y "  // voiceless segment at 12,800 into phoneme 1
      "Esc Down Down Enter Down Enter Down Enter ";  // the file mode writes BASREZ.C7
  const std::string readBack =
      "Up Up Enter Ctrl+F10 '*' '1' Enter F3 'voice.raw' Enter x "
      "'*' '30' Enter Ctrl+F3 'again.raw' Enter y ";
  const std::string play = "F2 '1' Enter '*' '2' Enter Ins '*' '12' Enter Ins F4 wait:1000 Esc Esc";
  ASSERT_EQ(runWithSound(capture + cutAndSave + readBack + play), 0);

  const Bytes voice = readFile(dir() / "voice.raw");
  ASSERT_EQ(voice.size(), 14848u);
  // 9,765.6 samples a second: the 100 Hz vowel repeats every 97.66 samples.
  EXPECT_NEAR(1 / cyclesPerSample(voice), 97.66, 0.1);

  // The basis file holds the two cuts of the saved signal exactly.
  phonbase_signal_test::Buffer buffer(65536, 0);
  for (std::size_t i = 0; i < voice.size(); ++i) buffer[512 + i] = static_cast<std::int8_t>(voice[i]);
  phonbase_signal_test::Buffer voiced = buffer, voiceless = buffer;
  phonbase_signal_test::referenceCut(voiced, 10240, true);
  phonbase_signal_test::referenceCut(voiceless, 12800, false);
  const Bytes basis = readFile(dir() / "BASREZ.C7");
  ASSERT_EQ(basis.size(), 5u * 128) << "up to the name *** of phoneme 5";
  for (int i = 0; i < 128; ++i) {
    EXPECT_EQ(static_cast<std::int8_t>(basis[static_cast<std::size_t>(i)]), voiced[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(static_cast<std::int8_t>(basis[static_cast<std::size_t>(128 + i)]),
              voiceless[static_cast<std::size_t>(i)])
        << i;
  }
  EXPECT_EQ(basis[0] & 1, 0);
  EXPECT_EQ(basis[128] & 1, 1);
  bool sounding = false;
  for (int i = 0; i < 64; ++i) sounding = sounding || voiced[static_cast<std::size_t>(i)] != 0;
  EXPECT_TRUE(sounding) << "the cut holds the voice, not silence";

  EXPECT_EQ(readFile(dir() / "again.raw"), voice);

  // Pointers 1024 and 6144 played at 10,000 samples a second: 100 * 10,000 / 9,765.6 Hz.
  EXPECT_NEAR(playedHz(played), 102.4, 102.4 * 0.01);
}

TEST_F(SignalScenario, HalfRatesWithSlashE) {
  TestBasis(5).writeTo(dir());
  // Capture at period 31 (5,040 samples a second: 50.4 samples a period), play at 250 (5,000).
  ASSERT_EQ(runWithSound("Enter F6 x wait:100 x Ins '*' '30' Enter Ctrl+F3 'voice.raw' Enter y "
                         "F2 '1' Enter '*' '2' Enter Ins '*' '12' Enter Ins F4 wait:2000 Esc Esc",
                         {"/e"}),
            0);
  EXPECT_NEAR(1 / cyclesPerSample(readFile(dir() / "voice.raw")), 50.4, 0.1);
  EXPECT_NEAR(playedHz(played), 99.2, 99.2 * 0.01);
}

}  // namespace
