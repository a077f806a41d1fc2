// dictedit as its executable runs headless: two descriptions made into a dictionary, its period
// changed, saved, read back, an element moved out and in again, saved once more; with and without
// the speech driver option.
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dictedit_rig.h"
#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"

namespace {

using dictedit_test::Bytes;
using dictedit_test::elementsOf;
using dictedit_test::kDescriptionA;
using dictedit_test::kDescriptionB;
using dictedit_test::withPeriod;

struct ProgramRun {
  int status = -1;
  Bytes first, second;  // d.c7 and e.c7
  std::vector<std::string> screen;
  std::vector<float> audio;
};

void put(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

ProgramRun runProgram(const std::string& options) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dictedit_e2e_" + std::to_string(::getpid()) + (options.empty() ? "" : "_quiet"));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(std::filesystem::path(DEFAULT_DATA_DIR) / "phonema.c7", dir / "phonema.c7");
  put(dir / "a.pc7", kDescriptionA);
  put(dir / "b.pc7", kDescriptionB);
  const std::string keys =
      "F5 'a' Enter F6 F5 'b' Enter F6 F8 '300' Enter F10 Ctrl+F3 'd' Enter F3 'd' Enter "
      "Down Ctrl+F6 F6 Ctrl+F3 'e' Enter F10 shot:end.txt";
  const std::string command = "cd '" + dir.string() + "' && '" BIN_DIR "/dictedit' --headless --max-seconds 60 " +
                              options + " --audio-out out.wav --keys \"" + keys + "\"";
  ProgramRun r;
  r.status = std::system(command.c_str());
  r.first = support::readFileBytes(dir / "d.c7");
  r.second = support::readFileBytes(dir / "e.c7");
  std::ifstream text(dir / "end.txt");
  for (std::string line; std::getline(text, line);) r.screen.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  r.audio = support::readWavMono(dir / "out.wav");
  std::filesystem::remove_all(dir);
  return r;
}

// The executable offers --no-speech-driver only when it has the driver to leave out.
bool builtWithDriver() {
  const std::string command = "'" BIN_DIR "/dictedit' --help 2>&1 | grep -q 'start without the resident speech driver'";
  return std::system(command.c_str()) == 0;
}

void expectTheFiles(const ProgramRun& r) {
  // F6 inserts at N = 0 each time: b before a; F8 sets b's period to 300's low byte, 44.
  const Bytes b44 = withPeriod(kDescriptionB, 44);
  EXPECT_EQ(elementsOf(r.first), (std::vector<Bytes>{b44, kDescriptionA}));
  EXPECT_EQ(elementsOf(r.second), (std::vector<Bytes>{b44, kDescriptionA, b44, kDescriptionA}));
  ASSERT_EQ(r.screen.size(), 25u);
  EXPECT_EQ(r.screen[1], "Всего     4    N   1    Размер     44  Период ОТ   100");
  EXPECT_EQ(r.screen[13], "АОУ");
}

TEST(DicteditEndToEnd, DictionaryMadeSavedReadAndSavedAgain) {
  const ProgramRun quiet = runProgram("--no-speech-driver");
  EXPECT_EQ(quiet.status, 0);
  expectTheFiles(quiet);
  // dictedit never touches the board: without the driver the recording is silence.
  ASSERT_FALSE(quiet.audio.empty());
  float loudest = 0;
  for (float x : quiet.audio) loudest = std::max(loudest, std::abs(x));
  EXPECT_LT(loudest, 1e-4f);

  const ProgramRun withDriver = runProgram("");
  EXPECT_EQ(withDriver.status, 0);
  expectTheFiles(withDriver);
  EXPECT_EQ(withDriver.first, quiet.first);
  EXPECT_EQ(withDriver.second, quiet.second);
  if (!builtWithDriver()) GTEST_SKIP() << "dictedit was built without the speech driver: nothing to hear";
  // The two F10s speak "СЭЫ" and "АОУ" of the default basis.
  EXPECT_GT(support::rms(withDriver.audio, 0, withDriver.audio.size()), 0.01);
}

}  // namespace
