// The drum machine run headless: playback timing and bytes, tempo keys, figure queueing,
// record mode, the help screen, the key reader, the editor's refusals, start-up failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "drumkit/tempo.h"
#include "drumkit_fixture.h"
#include "pc/cp866.h"

namespace drumkit_test {
namespace {

using drumkit::Drumkit;
using namespace pc;  // the _cp866 literal

constexpr Nanos kMs = kNsPerMs;

std::string lettersOf(const std::vector<Hit>& hits) {
  std::string s;
  for (const auto& h : hits) s += h.letter;
  return s;
}

std::string playedLetters(const drumkit::Figure& f) {
  std::string s;
  for (int k = 1; k <= f.barEnd; ++k)
    if (f.step(k) != drumkit::kRest) s += f.step(k);
  return s;
}

TEST(DrumkitProgram, FigureOneAtTempo120PlaysOneBarWithHits61MsApart) {
  DrumkitMachine m("1 F9 wait:1000 F10 wait:3000");
  EXPECT_EQ(m.runProgram(), 0);
  const auto hits = m.hits();
  // Figure 1: D***C**CD***C**C twice.
  const int steps[] = {1, 5, 8, 9, 13, 16, 17, 21, 24, 25, 29, 32};
  ASSERT_EQ(lettersOf(hits), "DCCDCCDCCDCC");
  // The title stays up 4 s before anything can be played.
  EXPECT_GE(hits[0].at, 4000 * kMs);
  // Step k starts (k - 1) steps of 61 ms plus the step's own work (one keyboard poll, 20 us)
  // after step 1; its sound leaves with the board's next interrupt, within one period (0.8 ms).
  constexpr double kStepNs = 61 * kMs + 20 * kNsPerUs;
  constexpr double kPeriodNs = 800 * kNsPerUs;
  for (std::size_t i = 1; i < hits.size(); ++i)
    EXPECT_NEAR(static_cast<double>(hits[i].at - hits[0].at), (steps[i] - 1) * kStepNs, kPeriodNs) << "hit " << i;
  EXPECT_EQ(m.checkHitsPlayBankBytes(), "");
  // After the last hit the sound runs out and the engine ends with two silent blocks.
  ASSERT_GE(m.blocks.size(), 2u);
  EXPECT_EQ(m.blocks.back().bytes, (std::array<std::uint8_t, 8>{}));
}

TEST(DrumkitProgram, TempoKeysStopSilentlyAtTheirBounds) {
  struct Case {
    std::uint16_t start;
    const char* keys;
    std::uint16_t tempo;
  };
  // A bar of three steps, so that the slow tempos end soon after F10.
  const Case cases[] = {{1000, "Up Up F10 wait:10000", 1005},
                        {6, "Down Down F10 wait:10000", 1},
                        {5, "Down Down F10 wait:10000", 5},
                        {120, "Up Down Down F10 wait:10000", 115}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    DrumkitMachine m(c.keys);
    Drumkit d(*m.pc);
    SpeakerCounter buzz(*m.pc);
    m.run([&] {
      drumkit::startUp(d);
      d.tempo = c.start;
      d.stepDelay = drumkit::computeStepDelay(c.start);
      d.figures[0].barEnd = 3;
      drumkit::playFigures(d);
    });
    EXPECT_EQ(d.tempo, c.tempo);
    EXPECT_EQ(d.stepDelay, drumkit::computeStepDelay(c.tempo));
    EXPECT_EQ(buzz.starts, 0);
    EXPECT_FALSE(d.playing);
    EXPECT_TRUE(d.showHit);  // restored after playback
  }
}

TEST(DrumkitProgram, TempoEntry) {
  struct Case {
    std::uint16_t start;
    const char* keys;
    std::uint16_t tempo;
    bool buzz;
  };
  const Case cases[] = {
      {1005, "Enter", 100, false},           // shown as 100, so that is what Enter keeps
      {120, "2 Right 5 Enter", 225, false},  // a digit moves the position on; Right as well
      {120, "Right Right Right 7 Enter", 127, false},
      {120, "Left 9 Enter", 920, false},      // Left at the first digit stays there
      {120, "0 0 0 Enter 1 Enter", 1, true},  // 000 is refused; the third digit stays in edit
      {120, "X Enter", 120, true},
      {120, "Esc X Enter", 120, true},  // the help first, then the error sound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    DrumkitMachine m(std::string(c.keys) + " wait:5000");
    Drumkit d(*m.pc);
    drumkit::startUp(d);
    d.tempo = c.start;
    SpeakerCounter buzz(*m.pc);
    m.run([&] { drumkit::enterTempo(d); });
    EXPECT_EQ(d.tempo, c.tempo);
    EXPECT_EQ(d.stepDelay, drumkit::computeStepDelay(c.tempo));
    EXPECT_EQ(buzz.starts > 0, c.buzz);
  }
}

TEST(DrumkitProgram, DigitDuringABarSwitchesFiguresAtTheNextBar) {
  DrumkitMachine m("3 wait:2500 F10 wait:3000");
  Drumkit d(*m.pc);
  m.run([&] {
    drumkit::startUp(d);
    drumkit::playFigures(d);
  });
  EXPECT_EQ(d.currentFigure, 3);
  EXPECT_EQ(lettersOf(m.hits()), playedLetters(d.figures[0]) + playedLetters(d.figures[3]));
  EXPECT_EQ(m.checkHitsPlayBankBytes(), "");
}

TEST(DrumkitProgram, Figure8PlaysTwentyFiveStepsPerBar) {
  DrumkitMachine m("wait:2900 F10 wait:3000");
  Drumkit d(*m.pc);
  m.run([&] {
    drumkit::startUp(d);
    d.currentFigure = 8;
    drumkit::playFigures(d);
  });
  // "M***D***D***M***D***A****" twice; each bar lasts 25 steps.
  const auto hits = m.hits();
  ASSERT_EQ(lettersOf(hits), "MDDMDAMDDMDA");
  EXPECT_NEAR(static_cast<double>(hits[6].at - hits[0].at), 25.0 * (61 * kMs + 20 * kNsPerUs), 800.0 * kNsPerUs);
}

TEST(DrumkitProgram, RecordModeWritesAtTheMarkerAndBuzzesAtTheLastStep) {
  DrumkitMachine m("");
  Drumkit d(*m.pc);
  drumkit::startUp(d);
  drumkit::dispatchKey(d, drumkit::key::F3);
  ASSERT_TRUE(d.record);
  EXPECT_EQ(d.graph.getPixel(19, 78), 2);  // record indicator on
  d.marker = 31;
  SpeakerCounter buzz(*m.pc);
  drumkit::dispatchKey(d, 'Q');
  m.pc->wait(5 * kMs);  // let the hit sound before the next one cuts it off
  EXPECT_EQ(d.figures[0].step(31), 'D');
  EXPECT_EQ(d.marker, 32);
  EXPECT_EQ(buzz.starts, 0);
  drumkit::dispatchKey(d, ' ');
  EXPECT_EQ(d.figures[0].step(32), 'A');
  EXPECT_EQ(d.marker, 32);
  EXPECT_GT(buzz.starts, 50);  // the burst: up to a hundred tones
  // The notes are drawn: the slash's centre at row 7 + 2, the cross's at row 4 + 2.
  EXPECT_EQ(d.graph.getPixel(drumkit::stepX(31), 9), 3);
  EXPECT_EQ(d.graph.getPixel(drumkit::stepX(32), 6), 3);
  // Both live hits sounded, and the flash left the drum pictures as they were.
  EXPECT_EQ(lettersOf(m.hits()), "DA");
  // A key that is no drum records nothing.
  drumkit::dispatchKey(d, 'B');
  EXPECT_EQ(d.figures[0].step(32), 'A');
}

TEST(DrumkitProgram, LiveHitsAnimateAndLeaveThePictureAsItWas) {
  DrumkitMachine m("");
  Drumkit d(*m.pc);
  drumkit::startUp(d);
  ASSERT_TRUE(d.showHit);
  std::vector<std::uint8_t> before(0x4000), after(0x4000);
  for (std::uint16_t i = 0; i < before.size(); ++i) before[i] = m.pc->peek(0xB800, i);
  // Every drum key once: flashes twice over, the pedal and the hi-hat move and come back.
  const std::string keys = " PFQYTRZAUJME";
  for (char k : keys) {
    drumkit::dispatchKey(d, k);
    m.pc->wait(5 * kMs);
  }
  for (std::uint16_t i = 0; i < after.size(); ++i) after[i] = m.pc->peek(0xB800, i);
  EXPECT_EQ(before, after);
  EXPECT_EQ(lettersOf(m.hits()), "ABCDEFGHIJKLM");
  EXPECT_EQ(m.checkHitsPlayBankBytes(), "");
}

TEST(DrumkitProgram, EditorRefusalsBuzzAndChangeNothing) {
  struct Case {
    const char* name;
    int marker, figure, key;
    int wantMarker, wantFigure;
    bool buzz;
  };
  using namespace drumkit::key;
  const Case cases[] = {
      {"right at 32", 32, 0, Right, 32, 0, true},
      {"left at 1", 1, 0, Left, 1, 0, true},
      {"home", 17, 0, Home, 1, 0, false},
      {"end", 17, 0, End, 32, 0, false},
      {"page down at 9", 5, 9, PageDown, 5, 9, true},
      {"page up at 0", 5, 0, PageUp, 5, 0, true},
      {"page down", 5, 3, PageDown, 5, 4, false},
      {"digit", 5, 3, '7', 5, 7, false},
      {"del at 32", 32, 2, Del, 32, 2, true},
      {"del", 4, 2, Del, 5, 2, false},
      {"unknown key", 4, 2, 'B', 4, 2, false},
  };
  DrumkitMachine m("");
  Drumkit d(*m.pc);
  drumkit::startUp(d);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    d.marker = static_cast<std::uint16_t>(c.marker);
    d.currentFigure = static_cast<std::int16_t>(c.figure);
    SpeakerCounter buzz(*m.pc);
    drumkit::dispatchKey(d, c.key);
    EXPECT_EQ(d.marker, c.wantMarker);
    EXPECT_EQ(d.currentFigure, c.wantFigure);
    EXPECT_EQ(buzz.starts > 0, c.buzz);
  }
  EXPECT_EQ(d.figures[2].step(32), drumkit::kRest);
  EXPECT_EQ(d.figures[2].step(4), drumkit::kRest);
}

TEST(DrumkitProgram, KeyReaderCodes) {
  DrumkitMachine m("Alt+F2 Alt+F10 Alt+F4 q Space ~ F10 Alt+Q Del Enter");
  Drumkit d(*m.pc);
  const int want[] = {573, 581, 575, 'Q', ' ', '~', 568, 516, 583, 13};
  for (int code : want) EXPECT_EQ(drumkit::readCommandKey(d), code);
}

// Text-mode cell (column, row) from (1, 1): the character and its attribute.
std::pair<std::uint8_t, std::uint8_t> cell(Pc& pc, int column, int row) {
  const auto off = static_cast<std::uint16_t>(((row - 1) * 80 + (column - 1)) * 2);
  return {pc.peek(0xB800, off), pc.peek(0xB800, static_cast<std::uint16_t>(off + 1))};
}

std::string textAt(Pc& pc, int column, int row, std::size_t length) {
  std::string s;
  for (std::size_t i = 0; i < length; ++i) s += static_cast<char>(cell(pc, column + static_cast<int>(i), row).first);
  return s;
}

TEST(DrumkitProgram, HelpScreenShowsTheKeysAndRestoresTheGraphicsScreenExactly) {
  // The help waits for a non-zero character: an extended key (0, then its scan code) closes it
  // after two reads and nothing of it is left for the command loop.
  DrumkitMachine m("Esc Right wait:1000");
  Drumkit d(*m.pc);
  drumkit::startUp(d);
  std::vector<std::uint8_t> before(drumkit::kPictureBytes);
  for (std::uint16_t i = 0; i < before.size(); ++i) before[i] = m.pc->peek(FarPtr{0xB7FF, 0x0009} + i);

  std::string title, exitLine, drumKeys;
  std::pair<std::uint8_t, std::uint8_t> corner{}, titleCell{};
  int modeDuringHelp = -1;
  m.pc->board.setBusTrace({});
  // Look at the text screen when the help first polls the keyboard.
  struct Peek : pc::Host {
    std::function<void()> atPoll;
    bool done = false;
    void timeAdvanced(pc::Pc&) override {}
    void keyboardPolled(pc::Pc& p) override {
      if (p.video.mode() == 3 && !done) {
        done = true;
        atPoll();
      }
      inner->keyboardPolled(p);
    }
    void keyboardEmpty(pc::Pc& p) override { inner->keyboardEmpty(p); }
    pc::Host* inner = nullptr;
  } peek;
  peek.inner = m.pc->host();
  peek.atPoll = [&] {
    modeDuringHelp = m.pc->video.mode();
    corner = cell(*m.pc, 1, 1);
    titleCell = cell(*m.pc, 17, 1);
    title = textAt(*m.pc, 17, 1, 14);
    exitLine = textAt(*m.pc, 20, 23, 39);
    drumKeys = textAt(*m.pc, 57, 12, 5);
  };
  m.pc->setHost(&peek);
  EXPECT_EQ(drumkit::readCommandKey(d), drumkit::key::Esc);
  m.pc->setHost(peek.inner);

  EXPECT_EQ(modeDuringHelp, 3);
  EXPECT_EQ(title, "Редактирование"_cp866.str());
  EXPECT_EQ(exitLine, "В Ы Х О Д   ИЗ  ПРОГРАММЫ   -   ДОП + Q"_cp866.str());
  EXPECT_EQ(drumKeys, "Z X N");
  EXPECT_EQ(corner.first, 0xDA);
  EXPECT_EQ(corner.second, 0x7E);      // yellow on light grey
  EXPECT_EQ(titleCell.second, 0x45);   // magenta on red
  EXPECT_FALSE(m.pc->keyAvailable());  // both reads of Right were taken by the help

  std::vector<std::uint8_t> after(drumkit::kPictureBytes);
  for (std::uint16_t i = 0; i < after.size(); ++i) after[i] = m.pc->peek(FarPtr{0xB7FF, 0x0009} + i);
  EXPECT_EQ(before, after);
  EXPECT_EQ(d.graph.getGraphMode(), pc::graph::CGAC0);
}

TEST(DrumkitProgram, ShutdownMasksIrq7AndKeepsTheRestOfTheMaskFoundAtStart) {
  DrumkitMachine m("");
  m.pc->out(0x21, 0x3C);  // IRQ 7 enabled at start
  Drumkit d(*m.pc);
  drumkit::startUp(d);
  EXPECT_EQ(m.pc->in(0x21) & 0x01, 0x01);  // the clock tick is masked while the program runs
  drumkit::triggerHit(d, 'A');
  drumkit::shutDown(d);
  EXPECT_EQ(m.pc->in(0x21), 0xBC);
  EXPECT_EQ(m.pc->video.mode(), 3);
}

TEST(DrumkitProgram, MissingOrShortDataFileEndsWithAMessageNamingIt) {
  struct Case {
    const char* name;
    bool picture, bank;
    std::size_t bankBytes;  // 0: as generated
    int code;
    const char* file;
  };
  const Case cases[] = {
      {"no picture", false, true, 0, 2, "kubex.gfx"},
      {"no bank", true, false, 0, 2, "kubex.dat"},
      {"short bank", true, true, 26'623, 100, "kubex.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrumkitMachine m("", c.picture, c.bank);
    if (c.bankBytes) std::filesystem::resize_file(m.dir() / "kubex.dat", c.bankBytes);
    EXPECT_EQ(m.runProgram(), c.code);
    EXPECT_EQ(m.pc->video.mode(), 3);
    std::string screen;
    for (int col = 1; col <= 80; ++col) screen += static_cast<char>(cell(*m.pc, col, 1).first);
    EXPECT_NE(screen.find(c.file), std::string::npos) << cp866ToUtf8(screen);
  }
  // A longer bank loads: its tail is ignored.
  DrumkitMachine longer("");
  {
    std::ofstream tail(longer.dir() / "kubex.dat", std::ios::binary | std::ios::app);
    tail << "tail";
  }
  EXPECT_EQ(longer.runProgram(), 0);
}

}  // namespace
}  // namespace drumkit_test
