// The drum machine as a user runs it headless: `drumkit --headless --keys ... --audio-out`,
// with the hits found again in the recorded sound.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

TEST(DrumkitAudioOut, FigureOneHitsAreHeardOnTheirSteps) {
  const auto dir = std::filesystem::temp_directory_path() / ("drumkit_audio_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const char* f : {"kubex.gfx", "kubex.dat"})
    std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / f, dir / f,
                               std::filesystem::copy_options::overwrite_existing);
  const std::string command = "cd '" + dir.string() + "' && '" + BIN_DIR +
                              "/drumkit' --headless --keys '1 F9 wait:1000 F10 wait:1500' --audio-out out.wav";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int rate = 0;
  const auto x = support::readWavMono(dir / "out.wav", &rate);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(rate, 48'000);

  // Silence while the title is up, then figure 1 from 4 s: D***C**CD***C**C twice.
  const auto onsets = support::onsetsSeconds(x, rate);
  const int steps[] = {1, 5, 8, 9, 13, 16, 17, 21, 24, 25, 29, 32};
  ASSERT_EQ(onsets.size(), std::size(steps));
  EXPECT_NEAR(onsets[0], 4.0, 0.010);
  // 61.02 ms a step; each onset is found to within its 1 ms window and the board's period.
  for (std::size_t i = 1; i < onsets.size(); ++i)
    EXPECT_NEAR(onsets[i] - onsets[0], (steps[i] - 1) * 0.06102, 0.003) << "hit " << i;
  // One bar only: after the last hit's 78 ms the recording is quiet.
  const std::size_t quietFrom = static_cast<std::size_t>((onsets.back() + 0.1) * rate);
  float tail = 0;
  for (std::size_t i = quietFrom; i < x.size(); ++i) tail = std::max(tail, std::abs(x[i]));
  EXPECT_LT(tail, 0.01f);
}

// Whatever ends the sound (a figure stopped with F10, the last of a run of live hits), the
// recording falls from -40 to below -60 dBFS within 30 ms (a voice's own quiet end takes up to
// 20 ms of that) and stays there.
TEST(DrumkitAudioOut, FiguresAndLiveHitsEndInSilence) {
  const char* const scripts[] = {"1 F9 wait:1000 F10 wait:2500", "Q wait:250 Y wait:250 Z A S wait:600"};
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    const auto dir = std::filesystem::temp_directory_path() / ("drumkit_tail_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const char* f : {"kubex.gfx", "kubex.dat"})
      std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / f, dir / f,
                                 std::filesystem::copy_options::overwrite_existing);
    const std::string command =
        "cd '" + dir.string() + "' && '" + BIN_DIR + "/drumkit' --headless --keys '" + keys + "' --audio-out out.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int rate = 0;
    const auto x = support::readWavMono(dir / "out.wav", &rate);
    std::filesystem::remove_all(dir);
    const support::PlaybackTail tail = support::playbackTail(x, rate);
    EXPECT_GT(tail.lastSoundS, 4.0);  // the hits were heard (the title is up for 4 s)
    EXPECT_LT(tail.fallS, 0.03);
    EXPECT_GT(tail.silentForS, 0.3);
  }
}

}  // namespace
