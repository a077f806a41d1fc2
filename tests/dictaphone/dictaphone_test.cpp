// dictaphone end to end on a headless machine: the screen it shows (characters and colours
// read from text-mode video memory), records from a WAV and plays back into a WAV at each rate
// pair, keys during a run, leaving, and a buffer that cannot be had.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/sound_measure.h"
#include "tests/support/wav_files.h"
#include "dictaphone/dictaphone.h"
#include "host/headless.h"
#include "host/key_script.h"
#include "host/runner.h"
#include "host/screenshot.h"
#include "host/wav.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace {

// Text-mode screen: 80x25 cells of character and attribute at B800:0000.
struct Screen {
  std::vector<std::uint8_t> cells;
  std::string row(int r) const {  // 1-based, trailing blanks removed, UTF-8
    std::string cp;
    for (int c = 0; c < 80; ++c) cp += static_cast<char>(cells[static_cast<std::size_t>(((r - 1) * 80 + c) * 2)]);
    cp.erase(cp.find_last_not_of(' ') + 1);
    return pc::cp866ToUtf8(cp);
  }
  std::uint8_t attr(int col, int r) const { return cells[static_cast<std::size_t>(((r - 1) * 80 + col - 1) * 2 + 1)]; }
  // What the eye sees: a blank shows only its background colour.
  std::vector<std::uint8_t> visible() const {
    std::vector<std::uint8_t> v = cells;
    for (std::size_t i = 0; i < v.size(); i += 2)
      if (v[i] == ' ') v[i + 1] &= 0xF0;
    return v;
  }
};

Screen screenOf(pc::Pc& pc) {
  Screen s;
  s.cells.assign(pc.mem.data() + 0xB8000, pc.mem.data() + 0xB8000 + 4000);
  return s;
}

struct DictaphoneRun {
  int code = -1;
  std::map<std::string, Screen> shots;           // "shot:NAME" items of the script
  std::map<std::string, std::string> textDumps;  // "shot:NAME.txt": the screen's text dump
  std::vector<Screen> screens;                   // taken at RunSetup::screensAt
  Screen atEnd;
  std::vector<float> audioOut;
  std::uint16_t cursorShape = 0;
  bool rtsAtEnd = true;
  pc::Nanos endedAt = 0;
};

// How one in-process run is set up.
struct RunSetup {
  std::string keys{};
  std::string wavIn{};                 // fed to the board's input
  bool recordOutput = false;           // the board's output into a WAV (always with wavIn)
  std::uint32_t memKb = 560;           // free DOS memory
  std::vector<pc::Nanos> screensAt{};  // screens taken at these virtual times
  pc::Nanos pressAt = -1;              // `press` goes down at this virtual time
  pc::Key press{};
  bool noisyMemory = false;  // free memory holds loud leftovers from an earlier program
};

// Runs dictaphone in-process on a headless machine.
DictaphoneRun runDictaphone(const RunSetup& setup) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("dictaphone_test_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  DictaphoneRun r;
  {
    pc::PcConfig config;
    config.workDir = dir;
    config.freeMemoryKb = setup.memKb;
    config.maxVirtualTime = 120 * pc::kNsPerSecond;
    pc::Pc pc(config);
    if (setup.noisyMemory)
      for (std::uint32_t a = 0x10000; a < 0xA0000; ++a) pc.mem.at(a) = (a & 0x40) ? 0x9C : 0x64;  // 78 Hz, +-100
    auto parsed = host::parseScript(setup.keys);
    EXPECT_EQ(parsed.error, "");
    host::HeadlessHost headless(host::KeyScript(std::move(parsed.items), [&r, &dir](pc::Pc& p, const std::string& f) {
      r.shots[f] = screenOf(p);
      if (f.ends_with(".txt")) {
        const std::string path = (dir / f).string();
        std::string error = host::writeShot(p, path);
        if (!error.empty()) return error;
        std::ifstream in(path);
        r.textDumps[f] = std::string(std::istreambuf_iterator<char>(in), {});
      }
      return std::string();
    }));
    pc.setHost(&headless);
    std::string error;
    std::unique_ptr<host::WavSource> source;
    std::unique_ptr<host::WavWriter> sink;
    const std::string outPath = (dir / "out.wav").string();
    if (!setup.wavIn.empty()) {
      source = host::WavSource::open(setup.wavIn, error);
      EXPECT_TRUE(source) << error;
      pc.board.setAudioSource(source.get());
    }
    if (setup.recordOutput || !setup.wavIn.empty()) {
      sink = host::WavWriter::create(outPath, error);
      EXPECT_TRUE(sink) << error;
      pc.board.setAudioSink(sink.get());
    }
    for (const pc::Nanos t : setup.screensAt) pc.machine.schedule(t, [&] { r.screens.push_back(screenOf(pc)); });
    if (setup.pressAt >= 0) pc.machine.schedule(setup.pressAt, [&] { pc.keyboard.press(setup.press); });
    const std::vector<std::string> args;
    try {
      r.code = host::runOnMachine(pc, dictaphoneMain, args);
    } catch (const pc::RunEnded& e) {
      r.code = 1000 + e.code;  // ended from outside (script spent: 1000)
    }
    r.atEnd = screenOf(pc);
    r.endedAt = pc.now();
    r.cursorShape = pc.mem.word(0x40, 0x60);
    r.rtsAtEnd = pc.board.rtsOn();
    pc.board.sync();
    pc.board.setAudioSink(nullptr);
    pc.board.setAudioSource(nullptr);
    pc.setHost(nullptr);
    const bool recorded = sink != nullptr;
    sink.reset();
    if (recorded || !setup.wavIn.empty()) r.audioOut = support::readWavMono(outPath);
  }
  std::filesystem::remove_all(dir);
  return r;
}

const char* const kTitle = "                ДИКТОФОН - тестовая программа синтезатора речи.";
const char* const kRule = "      ════════════════════════════════════════════════════════════════════";
const std::vector<std::string> kMenu = {" ┌────╖",  " │ F1 ║  -   ввод сигнала",    " ╘════╝",
                                        " ┌────╖",  " │ F2 ║  -   воспроизведение", " ╘════╝",
                                        " ┌─────╖", " │ ESC ║  -  выход",           " ╘═════╝"};

void expectMenuScreen(const Screen& s) {
  EXPECT_EQ(s.row(1), kTitle);
  EXPECT_EQ(s.row(2), kRule);
  EXPECT_EQ(s.attr(17, 1), 0x07);
  for (int r = 3; r <= 8; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
  // Work window from row 5; four lines down; nine lines in light cyan padded to 53 columns.
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(s.row(9 + i), kMenu[static_cast<std::size_t>(i)]) << "row " << 9 + i;
    EXPECT_EQ(s.attr(2, 9 + i), 0x0B);
    EXPECT_EQ(s.attr(53, 9 + i), 0x0B);  // the padding blanks carry the colour too
  }
  for (int r = 18; r <= 25; ++r) EXPECT_EQ(s.row(r), "") << "row " << r;
}

TEST(Dictaphone, MenuScreenAndRateKeysThatChangeNothingOnIt) {
  const DictaphoneRun r = runDictaphone({.keys = "shot:start.txt Alt+E shot:e Alt+P shot:p x shot:x"});
  EXPECT_EQ(r.code, 1000);  // the script is spent while the menu waits for a key
  ASSERT_EQ(r.shots.size(), 4u);
  expectMenuScreen(r.shots.at("start.txt"));
  // The text dump of the same screen reads the same lines.
  ASSERT_EQ(r.textDumps.count("start.txt"), 1u);
  std::istringstream dump(r.textDumps.at("start.txt"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(dump, line);) lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[0], kTitle);
  EXPECT_EQ(lines[1], kRule);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(8 + i)], kMenu[static_cast<std::size_t>(i)]);
  for (const char* name : {"e", "p", "x"})
    EXPECT_EQ(r.shots.at(name).visible(), r.shots.at("start.txt").visible()) << name;
  EXPECT_EQ(r.cursorShape >> 8, 0x20);  // hidden
}

TEST(Dictaphone, EscapeLeavesAClearScreenTheCursorBackAndRtsOff) {
  const DictaphoneRun r = runDictaphone({.keys = "F2 Esc"});
  EXPECT_EQ(r.code, 0);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(r.atEnd.row(row), "") << row;
  EXPECT_EQ(r.cursorShape, 0x0107);  // start line 1, end line 7
  EXPECT_FALSE(r.rtsAtEnd);
}

TEST(Dictaphone, ABufferThatCannotBeHadIsReportedAndEndsWithCodeOne) {
  const DictaphoneRun r = runDictaphone({.keys = "Esc", .memKb = 48});  // no room for 65,520 bytes
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.atEnd.row(1), "МАЛО ПАМЯТИ: для записи нужно 65520 байт");
}

TEST(Dictaphone, AKeyPressedDuringARecordingIsServedAfterIt) {
  // Esc goes down one second into the 6.7 s recording; the program leaves once it is done.
  const DictaphoneRun r =
      runDictaphone({.keys = "F1", .pressAt = 1 * pc::kNsPerSecond, .press = *pc::keyByName("Esc")});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(r.rtsAtEnd);
  EXPECT_GT(r.endedAt, static_cast<pc::Nanos>(65520 * 16 * 6400.0));  // the recording ran to its end
}

TEST(Dictaphone, PlayingBeforeTheFirstRecordingIsSilentWhateverTheMemoryHeld) {
  const DictaphoneRun r = runDictaphone({.keys = "F2", .recordOutput = true, .noisyMemory = true});
  EXPECT_EQ(r.code, 1000);
  ASSERT_GT(r.audioOut.size(), 48000u * 6);  // the 6.55 s of the playback went by
  float peak = 0;
  for (float v : r.audioOut) peak = std::max(peak, std::abs(v));
  EXPECT_LT(peak, 0.001f);
}

struct RatePair {
  std::string keys{};
  int inputPeriod, outputPeriod;
};

void PrintTo(const RatePair& p, std::ostream* os) { *os << "periods " << p.inputPeriod << "/" << p.outputPeriod; }

class DictaphoneRates : public ::testing::TestWithParam<RatePair> {};

TEST_P(DictaphoneRates, PlaysBackTheRecordingAtThePitchItsRatesGive) {
  const RatePair p = GetParam();
  // 440 Hz at the input, longer than any recording.
  const std::string wavIn =
      (std::filesystem::temp_directory_path() / ("dictaphone_in_" + std::to_string(::getpid()) + ".wav")).string();
  std::vector<float> tone(48000 * 16);
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 440.0 * static_cast<double>(i) / 48000));
  ASSERT_TRUE(support::writeWav(wavIn, tone, 48000));

  const double recordS = 65520 * p.inputPeriod * 6.4e-6;
  const double playS = 65520 / 8.0 * p.outputPeriod * 6.4e-6;
  // Screens halfway through the recording and halfway through the playback.
  const auto recording = static_cast<pc::Nanos>(recordS / 2 * 1e9);
  const auto playing = static_cast<pc::Nanos>((recordS + playS / 2) * 1e9);
  // The wait lets the recording go on after the playback, to hear how it ends.
  const DictaphoneRun r =
      runDictaphone({.keys = p.keys + " F1 F2 wait:400", .wavIn = wavIn, .screensAt = {recording, playing}});
  std::filesystem::remove(wavIn);
  EXPECT_EQ(r.code, 1000);

  ASSERT_EQ(r.screens.size(), 2u);
  // Column 50, row 3 of the work window (screen row 7), in light green; the menu stays.
  EXPECT_EQ(r.screens[0].row(7), std::string(49, ' ') + "        ВВОД СИГНАЛА.");
  EXPECT_EQ(r.screens[1].row(7), std::string(49, ' ') + "        ВОСПРОИЗВЕДЕНИЕ.");
  EXPECT_EQ(r.screens[0].attr(58, 7), 0x0A);
  EXPECT_EQ(r.screens[1].attr(58, 7), 0x0A);
  EXPECT_EQ(r.screens[1].row(10), kMenu[1]);
  expectMenuScreen(r.atEnd);  // the status text is gone with the redrawn menu

  // Where the board's output holds sound: the playback, 65,520 samples long.
  ASSERT_FALSE(r.audioOut.empty());
  float peak = 0;
  for (float v : r.audioOut) peak = std::max(peak, std::abs(v));
  ASSERT_GT(peak, 0.05f);
  std::size_t first = 0, last = 0;
  for (std::size_t i = 0; i < r.audioOut.size(); ++i) {
    if (std::abs(r.audioOut[i]) > 0.3f * peak) {
      if (first == 0) first = i;
      last = i;
    }
  }
  EXPECT_NEAR((last - first) / 48000.0, playS, 0.01 * playS);
  EXPECT_NEAR(first / 48000.0, recordS, 0.05);
  const std::size_t margin = (last - first) / 20;
  const auto pitch = support::pitchOf(r.audioOut, first + margin, last - margin);
  const double expected = 440.0 * 8 * p.inputPeriod / p.outputPeriod;
  EXPECT_NEAR(pitch.cyclesPerSample * 48000, expected, 0.005 * expected);
  RecordProperty("pitch_hz", std::to_string(pitch.cyclesPerSample * 48000));
  // The last block stays in the slots, yet the board falls silent: from -40 to below -60 dBFS
  // within 20 ms of the end (which comes at the playback's length), and so it stays.
  const support::PlaybackTail tail = support::playbackTail(r.audioOut, 48000);
  EXPECT_NEAR(tail.lastSoundS, first / 48000.0 + playS, 0.02);
  EXPECT_LT(tail.fallS, 0.02);
  EXPECT_GT(tail.silentForS, 0.3);
}

INSTANTIATE_TEST_SUITE_P(RatePairs, DictaphoneRates,
                         ::testing::Values(RatePair{"", 16, 125},        // 2.4 % fast
                                           RatePair{"Alt+E", 31, 250},   // 0.8 % slow
                                           RatePair{"Alt+P", 16, 128}),  // the same pitch
                         [](const auto& info) {
                           return "Input" + std::to_string(info.param.inputPeriod) + "Output" +
                                  std::to_string(info.param.outputPeriod);
                         });

}  // namespace
