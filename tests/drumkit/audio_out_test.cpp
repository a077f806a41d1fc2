// The drum machine as a user runs it headless: `drumkit --headless --keys ... --audio-out`,
// with the hits found again in the recorded sound.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../common_board/playback_tail.h"

namespace {

std::vector<float> readWav(const std::filesystem::path& p, int& rate) {
  SF_INFO info{};
  SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
  if (!f) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_readf_float(f, samples.data(), info.frames);
  sf_close(f);
  rate = info.samplerate;
  return samples;
}

// Onsets: 1 ms windows whose level jumps above twice the loudest of the five before.
std::vector<double> onsetsS(const std::vector<float>& x, int rate) {
  const std::size_t w = static_cast<std::size_t>(rate / 1000);
  std::vector<double> rms;
  for (std::size_t j = 0; j + w <= x.size(); j += w) {
    double e = 0;
    for (std::size_t i = j; i < j + w; ++i) e += x[i] * x[i];
    rms.push_back(std::sqrt(e / static_cast<double>(w)));
  }
  std::vector<double> found;
  std::size_t last = 0;
  for (std::size_t j = 5; j < rms.size(); ++j) {
    double before = 0;
    for (std::size_t k = j - 5; k < j; ++k) before = std::max(before, rms[k]);
    if (rms[j] > 0.05 && rms[j] > 2 * before + 0.01 && (found.empty() || j - last > 20)) {
      found.push_back(static_cast<double>(j) / 1000.0);
      last = j;
    }
  }
  return found;
}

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
  const auto x = readWav(dir / "out.wav", rate);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(rate, 48'000);

  // Silence while the title is up, then figure 1 from 4 s: D***C**CD***C**C twice.
  const auto onsets = onsetsS(x, rate);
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
    const std::string command = "cd '" + dir.string() + "' && '" + BIN_DIR + "/drumkit' --headless --keys '" +
                                keys + "' --audio-out out.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int rate = 0;
    const auto x = readWav(dir / "out.wav", rate);
    std::filesystem::remove_all(dir);
    const boardtest::PlaybackTail tail = boardtest::playbackTail(x, rate);
    EXPECT_GT(tail.lastSoundS, 4.0);  // the hits were heard (the title is up for 4 s)
    EXPECT_LT(tail.fallS, 0.03);
    EXPECT_GT(tail.silentForS, 0.3);
  }
}

}  // namespace
