// wavelab's playback as a user hears it, headless with --audio-out: the scale of the sample
// parameter table played with '=' once and with '/' over and over until a key, each falling
// from -40 to below -60 dBFS within 30 ms and staying there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

// The README's scale: a sine period on the wave-table page, transferred to table 1, the sample
// parameter table read, synthesis, pointers at 1 and 42; then `play`.
const char* const kScale =
    "Down Down Down Down Down Down Down Down Down Enter Enter '1 39.0625 0' Enter Esc Esc Up Up Up Enter '1' "
    "Enter Down Enter Down Down Enter Esc Down Enter '*' '1' Enter Ins '*' '42' Enter Ins ";

TEST(WavelabPlaybackEnd, EqualsAndSlashEndInSilence) {
  // '=' returns at once: the wait hears it out. '/' repeats until the Esc at 3 s.
  const char* const plays[] = {"'=' wait:2600 Esc Esc", "'/' wait:3000 Esc wait:2600 Esc Esc"};
  for (const char* play : plays) {
    SCOPED_TRACE(play);
    const auto dir = std::filesystem::temp_directory_path() / ("wavelab_tail_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / "PARAM.TAB", dir / "PARAM.TAB",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "keys.txt") << kScale << play << "\n";
    const std::string command =
        "cd '" + dir.string() + "' && '" + BIN_DIR + "/wavelab' --headless --script keys.txt --audio-out out.wav";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int rate = 0;
    const auto x = support::readWavMono(dir / "out.wav", &rate);
    std::filesystem::remove_all(dir);
    ASSERT_EQ(rate, 48000);
    const support::PlaybackTail tail = support::playbackTail(x, rate);
    EXPECT_GT(tail.lastSoundS, 1.5);  // the scale was heard
    EXPECT_LT(tail.fallS, 0.03);
    EXPECT_GT(tail.silentForS, 0.3);
  }
}

}  // namespace
