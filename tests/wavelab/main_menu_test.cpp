#include <cmath>

#include "common/board/board_map.h"
#include "pc/sound/audio.h"
#include "wavelab/board_state.h"
#include "wavelab/screen.h"
#include "host/runner.h"
#include "wavelab_fixture.h"

namespace {

using namespace wavelab;

class MainMenuTest : public WavelabFixture {
 protected:
  std::string shot(const std::string& name) { return "shot:" + (dir() / name).string(); }
  std::string lineOf(const std::string& name, int row) {
    std::ifstream in(dir() / name);
    std::string line;
    for (int r = 1; r <= row; ++r) std::getline(in, line);
    return line;
  }
};

// A steady tone at the board's input.
struct ToneSource : pc::AudioSource {
  float sampleAt(pc::Nanos t) override { return 0.5f * static_cast<float>(std::sin(2 * 3.14159265 * 1000 * t * 1e-9)); }
};

TEST_F(MainMenuTest, EnterRunsTheItemAndTheMenuComesBackWithItMarked) {
  keys("Down Enter Esc wait:10 " + shot("menu.txt") + " Esc");
  mainMenu(*w);
  EXPECT_EQ(w->MenuChoice, 0);  // Esc ended it
  EXPECT_NE(lineOf("menu.txt", 3).find("О С Н О В Н Ы Е"), std::string::npos);
  // The marker (whatever glyph the font gives code F6h) at column 10 of item 2's row only.
  const std::string marked = lineOf("menu.txt", 6);
  EXPECT_EQ(marked.substr(0, 9), std::string(9, ' ')) << marked;
  EXPECT_NE(marked[9], ' ') << marked;
  EXPECT_NE(marked.find("  Временная форма звукового сигнала"), std::string::npos) << marked;
  EXPECT_EQ(lineOf("menu.txt", 5).substr(0, 12), std::string(12, ' '));
}

// Mode 6 needs a spectrum from mode 5 first, and each spectrum serves one inverse transform.
TEST_F(MainMenuTest, InverseTransformOnlyOnceAfterEachSpectrum) {
  keys("Down Down Down Down Down Enter wait:10 " + shot("m1.txt") + " Up Enter Esc Down Enter Esc Enter wait:10 " +
       shot("m2.txt") + " Esc");
  mainMenu(*w);
  EXPECT_NE(lineOf("m1.txt", 1).find("Сначала подготовьте спектр волновой таблицы !"), std::string::npos);
  EXPECT_NE(lineOf("m2.txt", 1).find("Сначала подготовьте спектр волновой таблицы !"), std::string::npos);
  EXPECT_FALSE(w->SpectrumReady);
}

// Capture fills the whole array only when the space bar answers the prompt.
TEST_F(MainMenuTest, CaptureNeedsTheSpaceBar) {
  ToneSource tone;
  pc.board.setAudioSource(&tone);
  keys("Enter x Esc");
  mainMenu(*w);
  for (int i = 0; i < kArraySamples; ++i) ASSERT_EQ(w->ArrayX.get(static_cast<std::uint32_t>(i)), 0) << i;

  keys("Enter Space Esc");
  w->MenuChoice = 1;
  mainMenu(*w);
  int nonZero = 0;
  for (int i = 0; i < kArraySamples; ++i) {
    const auto v = w->ArrayX.get(static_cast<std::uint32_t>(i));
    ASSERT_EQ(v & 0xFF, 0) << "word form: the low byte is 0";
    nonZero += v != 0;
  }
  EXPECT_GT(nonZero, kArraySamples * 9 / 10);
  EXPECT_EQ(w->Baseline, 0);
  EXPECT_EQ(w->WindowStart, 0);
  EXPECT_EQ(w->CursorColumn, 250);
  pc.board.setAudioSource(nullptr);
}

// '=' plays only with exactly two pointers and P1 <= P2; the handler is installed either way
// and the stretch runs in the background.
TEST_F(MainMenuTest, EqualsPlaysOnlyAMarkedStretch) {
  struct Case {
    int count, p1, p2;
    bool plays;
  } cases[] = {{0, 0, 0, false}, {1, 10, 0, false}, {2, 300, 100, false}, {3, 0, 100, false}, {2, 100, 300, true}};
  for (const auto& c : cases) {
    w->PointerCount = static_cast<std::int16_t>(c.count);
    w->Pointers[1] = static_cast<std::int16_t>(c.p1);
    w->Pointers[2] = static_cast<std::int16_t>(c.p2);
    pc.out(board::kPicMaskPort, board::kBaseMask);
    keys("=");
    EXPECT_EQ(readCommandCode(*w), '=');
    const bool running = (pc.in(board::kPicMaskPort)&board::kIrq7MaskBit) == 0;
    EXPECT_EQ(running, c.plays) << c.count << " " << c.p1 << " " << c.p2;
    if (c.plays) {
      EXPECT_EQ(w->board->output.remaining, 200 + 16);
    }
    while ((pc.in(board::kPicMaskPort)&board::kIrq7MaskBit) == 0) pc.idle();
    EXPECT_EQ(pc.in(board::kPicMaskPort), c.plays ? 0x80 : 0xBC | 0x80);
  }
}

// '/' repeats the stretch until a key waits; the key is left for the next read.
TEST_F(MainMenuTest, SlashRepeatsUntilAKeyIsWaiting) {
  w->PointerCount = 2;
  w->Pointers[1] = 0;
  w->Pointers[2] = 800;  // 816 samples at 10,000 per second: 81.6 ms a repetition
  keys("/ wait:300 x");
  const pc::Nanos start = pc.now();
  EXPECT_EQ(readCommandCode(*w), '/');
  const double ms = static_cast<double>(pc.now() - start) / 1e6;
  EXPECT_GE(ms, 300);
  EXPECT_LT(ms, 300 + 2 * 82);
  EXPECT_EQ(readKeyChar(*w), 'x');
}

}  // namespace

namespace {

// Without the 96 KB of the two arrays the program says so on the text screen and ends before
// graphics mode, with exit code 1.
TEST(WavelabStartUp, ShortMemoryEndsBeforeGraphicsWithAMessage) {
  pc::PcConfig config = support::ScriptedMachine::quietConfig();
  config.freeMemoryKb = 64;
  support::ScriptedMachine m("wavelab_short_memory", config);
  pc::Pc& pc = m.pc;
  EXPECT_EQ(m.run(wavelabMain).code, 1);
  EXPECT_EQ(pc.video.mode(), 3);
  std::string row1;
  for (int c = 0; c < 80; ++c) row1 += static_cast<char>(pc.mem.at(0xB800, static_cast<std::uint16_t>(2 * c)));
  EXPECT_NE(row1.find("\x8D\xA5\xA4\xAE\xE1\xE2\xA0\xE2\xAE\xE7\xAD\xAE"), std::string::npos)
      << row1;  // "Недостаточно"
}

}  // namespace
