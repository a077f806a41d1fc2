// The music editor as a user runs it headless: `scorepad --headless --keys ... --audio-out`,
// with a piece loaded and played, and its notes found again in the recorded sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "note_fixtures.h"
#include "scorepad/piece_file.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

using scorepad_test::piece;

// Runs the program in a folder holding the default wave and `notes` as "p.not": the keys
// `before`, then the piece loaded and played. The recording at 48 kHz.
std::vector<float> playRecorded(const scorepad::NoteArray& notes, const std::string& before = "",
                                const std::string& after = "") {
  static int counter = 0;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("scorepad_audio_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / "git", dir / "git");
  const auto bytes = scorepad::pieceFileBytes(notes);
  std::ofstream(dir / "p.not", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::string command = "cd '" + dir.string() + "' && '" + BIN_DIR + "/scorepad' --headless --keys \"" + before +
                              " F7 'p.not' Enter Alt+2 " + after + "\" --audio-out out.wav";
  EXPECT_EQ(std::system(command.c_str()), 0);
  int rate = 0;
  auto x = support::readWavMono(dir / "out.wav", &rate);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(rate, 48'000);
  return x;
}

// Four notes of pitch 22, 20 units apart, each 10 units long (then silent); the first after a
// rest, so that its onset has quiet before it.
scorepad::NoteArray fourNotes() { return piece({{10, 20, 22}, {30, 40, 22}, {50, 60, 22}, {70, 80, 22}}); }

TEST(ScorepadAudioOut, OnsetsFollowTheTempoFactor) {
  struct Case {
    const char* keys;
    double unitMs;  // factor x 441.6 us
  };
  const Case cases[] = {{"", 89 * 0.4416}, {"t '60' Enter", 178 * 0.4416}};
  for (const Case& c : cases) {
    const auto x = playRecorded(fourNotes(), c.keys);
    const auto onsets = support::onsetsSeconds(x, 48'000);
    ASSERT_EQ(onsets.size(), 4u) << c.keys;
    for (std::size_t i = 1; i < onsets.size(); ++i)
      EXPECT_NEAR((onsets[i] - onsets[i - 1]) * 1000, 20 * c.unitMs, 3.0) << c.keys << " onset " << i;
  }
}

TEST(ScorepadAudioOut, PitchTwentyTwoIs440HzOnAWaveAndOnAToneVoice) {
  // Alone, the note takes wave voice 1.
  const auto wave = playRecorded(piece({{10, 50, 22}}));
  const auto waveOnsets = support::onsetsSeconds(wave, 48'000);
  ASSERT_FALSE(waveOnsets.empty());
  // A plucked string: its strongest partial, the fundamental, gives the pitch.
  const std::size_t n = 16'384;  // 2.9 Hz a bin
  const auto from = static_cast<std::size_t>((waveOnsets[0] + 0.02) * 48'000);
  EXPECT_NEAR(support::binHz(support::peakBin(support::spectrumDb(wave, from, n)), n), 440.0, 4.4);

  // With both wave voices taken by notes that end after one unit, it takes tone voice 1.
  const auto tone = playRecorded(piece({{10, 11, 22}, {10, 11, 22}, {10, 70, 22}}));
  const auto toneOnsets = support::onsetsSeconds(tone, 48'000);
  ASSERT_FALSE(toneOnsets.empty());
  const auto toneFrom = static_cast<std::size_t>((toneOnsets[0] + 0.2) * 48'000);
  EXPECT_NEAR(support::pitchOf(tone, toneFrom, toneFrom + 48'000).cyclesPerSample * 48'000, 440.0, 4.4);
}

// The piece's end: the score player leaves the last samples of its wave voices in the slots
// (and clears slot 0 on every tick until then), yet the recording falls from -40 to below
// -60 dBFS within 20 ms of the last sound and stays there.
TEST(ScorepadAudioOut, ThePieceEndsInSilence) {
  // The wait outlasts the piece (60 units of 39 ms), so the recording goes on after it.
  const auto x = playRecorded(piece({{10, 50, 22}, {10, 50, 29}, {20, 60, 34}}), "", "wait:3500");
  const support::PlaybackTail tail = support::playbackTail(x, 48'000);
  EXPECT_GT(tail.lastSoundS, 0.0);
  EXPECT_LT(tail.fallS, 0.02);
  EXPECT_GT(tail.silentForS, 0.3);
}

}  // namespace
