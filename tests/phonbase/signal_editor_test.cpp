// The signal editor's keys on a started machine: the cursor keys as one table, the panorama and
// its position, pointers, capture and play stretches, the signal files, the period window and
// the basis, and the answers that are refused.
#include <algorithm>
#include <cstdlib>

#include "../phonbase/phonbase_fixture.h"
#include "../phonbase/test_basis.h"
#include "pc/sound/audio.h"
#include "phonbase/period_cuts.h"
#include "phonbase/signal_editor.h"

namespace {

using namespace phonbase_test;

// The board's input held at one level: +0.5 reads as 192 (C0h), stored as 40h = 64.
struct SteadyInput : pc::AudioSource {
  float sampleAt(pc::Nanos) override { return 0.5f; }
};
constexpr std::int8_t kSteadySample = 64;

class SignalEditorTest : public PhonbaseTest {
 protected:
  void SetUp() override {
    TestBasis(5).writeTo(dir());
    started();
  }
  // The editor with these keys, from the state as it is; ends when the keys are spent.
  void edit(const std::string& script) {
    keys(script);
    until([&] { phonbase::signalEditor(*p); });
  }
  void fill(std::uint8_t value) {
    for (unsigned i = 0; i < 65536; ++i) p->WorkBuffer.setU8(static_cast<std::uint16_t>(i), value);
  }
  std::string statusLine() { return cells(screen().at(0), 20, 40); }
  // Each of the 40 status columns blank.
  bool statusClear() { return statusLine() == std::string(40, ' '); }
};

TEST_F(SignalEditorTest, CursorKeys) {
  struct Case {
    std::uint16_t from;
    const char* keys;
    std::uint16_t to;
  };
  const Case cases[] = {
      {500, "Right", 511},  // never into the next page
      {1000, "Right", 1020},        {1034, "Left", 1024},          {1050, "Left", 1030},    {1000, "- Right", 1001},
      {1000, "- - Right", 1020},    {1500, "Home", 1024},          {1500, "End", 1535},     {300, "PgUp", 0},
      {1500, "PgUp", 988},          {65000, "PgDn", 65512},  // page 127 by PgDn
      {65100, "PgDn", 65100},                                // from FE00h on it stays
      {7, "'*' '30' Enter", 15360}, {7, "'*' '126' Enter", 64512}, {7, "'*' '0' Enter", 0}, {7, "'*' '127' Enter", 7},
      {7, "'*' '-1' Enter", 7},     {7, "'*' 'x' Enter", 7},       {7, "'*' Enter", 7},
  };
  for (const Case& c : cases) {
    p->Cursor = c.from;
    edit(c.keys);
    EXPECT_EQ(p->Cursor, c.to) << c.from << " " << c.keys;
  }
}

TEST_F(SignalEditorTest, TheStepIsTwentyOnEveryEntry) {
  p->Cursor = 1000;
  edit("- Right Esc");
  EXPECT_EQ(p->Cursor, 1001);
  edit("Right");
  EXPECT_EQ(p->Cursor, 1021);
}

TEST_F(SignalEditorTest, ScreenOfAPage) {
  fill(0);
  p->Cursor = 1030;
  p->WorkBuffer.setU8(1030, static_cast<std::uint8_t>(-77));
  p->WorkBuffer.setU8(1031, static_cast<std::uint8_t>(-77));
  p->CurrentPhoneme = 3;
  edit("Ins Ins Ins " + shot("page.txt") + " x");
  const auto lines = shotLines("page.txt");
  EXPECT_EQ(cells(lines.at(2), 1, 3), "P3 ");
  EXPECT_EQ(cells(lines.at(11), 3, 1), "X");
  EXPECT_EQ(cells(lines.at(12), 1, 5), " 1030");
  EXPECT_EQ(cells(lines.at(13), 3, 1), "Y");
  EXPECT_EQ(cells(lines.at(14), 1, 6), "   -77");
  EXPECT_EQ(cells(lines.at(22), 1, 5), " Стр.");
  EXPECT_EQ(cells(lines.at(23), 2, 3), "  2");
  EXPECT_EQ(cells(lines.at(10), 72, 9), "Указатели");
  EXPECT_EQ(cells(lines.at(11), 72, 8), " 1: 1030");
  EXPECT_EQ(cells(lines.at(13), 72, 8), " 3: 1030");
  // The samples: v = -77 * 256 / 340 = -57 (truncated), so the curve reaches y = 96 + 57 inside
  // the viewport at x = 7 + 1 (the cursor line at x = 7 inverts the curve's point there).
  EXPECT_EQ(p->graph.getPixel(8, 96 + 57), 1);
  EXPECT_EQ(p->graph.getPixel(7, 96 + 57), 0);
  EXPECT_EQ(p->graph.getPixel(7, 20), 1);
}

TEST_F(SignalEditorTest, PointerListAfterF2AndInsertsWhenFull) {
  p->Cursor = 600;
  edit("F2 '65' Enter Ins " + shot("full.txt") + " x");
  EXPECT_EQ(p->PointerCount, 64);
  EXPECT_EQ(p->Pointers[64], 600);
  p->Cursor = 700;
  edit("Ins");
  EXPECT_EQ(p->PointerCount, 64);
  EXPECT_EQ(p->Pointers[64], 700);
  const auto lines = shotLines("full.txt");
  EXPECT_EQ(cells(lines.at(11), 72, 8), "62:    0");
  EXPECT_EQ(cells(lines.at(13), 72, 8), "64:  600");

  // F2 2: the next Ins sets pointer 2; the rows of pointers 0 and -1 are blank.
  edit("F2 '2' Enter " + shot("two.txt") + " Ins");
  EXPECT_EQ(p->PointerCount, 2);
  EXPECT_EQ(p->Pointers[2], 700);
  const auto two = shotLines("two.txt");
  EXPECT_EQ(cells(two.at(11), 72, 8), std::string(8, ' '));
  EXPECT_EQ(cells(two.at(13), 72, 8), " 1:    0");
}

TEST_F(SignalEditorTest, F2RefusesNumbersOutsideOneToSixtyFive) {
  p->PointerCount = 5;
  for (const char* answer : {"'0' Enter", "'66' Enter", "'-3' Enter", "'x' Enter", "Enter", "'99999' Enter"}) {
    edit(std::string("F2 ") + answer + " " + shot("refused.txt") + " x");
    EXPECT_EQ(p->PointerCount, 5) << answer;
    EXPECT_EQ(cells(shotLines("refused.txt").at(0), 20, 29), " Недопустимый номер указателя") << answer;
  }
}

TEST_F(SignalEditorTest, PanoramaPositionAndPointers) {
  fill(0);
  p->Cursor = 512 + 128 * 100 + 5;
  // F10: position 100; Right (step 20) 120; Ins: pointer 1 at 512 + 128 * 120.
  edit("F10 Right Ins " + shot("pan.txt") + " Esc F8 Esc");
  EXPECT_EQ(p->Pointers[1], 512 + 128 * 120);
  EXPECT_EQ(cells(shotLines("pan.txt").at(0), 20, 8), "ПАНОРАМА");
  // The key that left the panorama (Esc) was not acted on: F8's question came after it.
  EXPECT_EQ(p->Cursor, 512 + 128 * 120);

  struct Case {
    std::uint16_t from;
    const char* keys;
    std::uint16_t position;
  };
  for (const Case c : {Case{512 + 128 * 100, "PgDn", 511}, Case{512 + 128 * 100, "PgUp", 0},
                       Case{512 + 128 * 100, "'*' '3' Enter", 511}, Case{512 + 128 * 100, "'*' '0' Enter", 0},
                       Case{512 + 128 * 100, "End", 511}, Case{300, "Right", 20}}) {
    p->Cursor = c.from;
    std::uint16_t seen = 9999;
    actions["seen"] = [&] { seen = p->Cursor; };
    edit(std::string("F10 ") + c.keys + " " + act("seen") + " x");
    EXPECT_EQ(seen, c.position) << c.keys;
    // Left by any other key: the signal position, modulo 65,536 (positions 508..511 are the
    // stretches that wrap round to the start of the buffer).
    EXPECT_EQ(p->Cursor, static_cast<std::uint16_t>(128 * c.position + 512)) << c.keys;
  }
}

TEST(Panorama, EnvelopeInAscendingOrderWithItsWrap) {
  pc::Memory mem;
  pc::SegmentView b(mem, 0x2000);
  std::vector<int> ref(65536);
  for (unsigned i = 0; i < 65536; ++i) {
    const int s = static_cast<int>((i * 7919u) % 256) - 128;  // every value, -128 included
    ref[i] = s;
    b.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(s));
  }
  // A stretch of all -128 (position 3): its value 128 is kept at 127.
  for (unsigned i = 512 + 3 * 128; i < 512 + 4 * 128; ++i) {
    ref[i] = -128;
    b.setU8(static_cast<std::uint16_t>(i), 0x80);
  }
  for (int pos = 0; pos < 512; ++pos) {
    int sum = 0;
    for (int i = 0; i < 128; ++i) sum += std::abs(ref[(512 + 128 * pos + i) % 65536]);
    ref[pos] = std::min(sum / 128, 127);
  }
  phonbase::computePanorama(b);
  for (int pos = 0; pos < 512; ++pos) ASSERT_EQ(b.s8(static_cast<std::uint16_t>(pos)), ref[pos]) << pos;
  EXPECT_EQ(b.s8(3), 127);
  // Position 511 reads 384..511: values 384..510 already replaced, sample 511 still the signal.
  for (unsigned i = 512; i < 65536; ++i) ASSERT_EQ(b.s8(static_cast<std::uint16_t>(i)), ref[i]);
}

TEST_F(SignalEditorTest, CaptureWithFewerThanThreePointersFillsTheBufferToItsEnd) {
  SteadyInput input;
  pc->board.setAudioSource(&input);
  fill(0x11);
  p->PointerCount = 2;
  edit("F6 x wait:100 " + shot("pan.txt") + " x");
  pc->board.setAudioSource(nullptr);
  for (unsigned i = 512; i < 65536; ++i) ASSERT_EQ(p->WorkBuffer.s8(static_cast<std::uint16_t>(i)), kSteadySample) << i;
  EXPECT_EQ(p->WorkBuffer.s8(0), kSteadySample) << "page 0 holds the panorama";
  EXPECT_EQ(p->Cursor, 512) << "back from the panorama at position 0";
  EXPECT_EQ(cells(shotLines("pan.txt").at(0), 20, 8), "ПАНОРАМА");
}

TEST_F(SignalEditorTest, CaptureBetweenEqualPointersCapturesNothingAndDoesNotWait) {
  SteadyInput input;
  pc->board.setAudioSource(&input);
  fill(0x11);
  p->PointerCount = 4;
  p->Pointers[3] = p->Pointers[4] = 3000;
  std::string status;
  actions["seen"] = [&] { status = statusLine(); };
  edit("F6 " + act("seen") + " x");
  pc->board.setAudioSource(nullptr);
  EXPECT_EQ(cells(status, 1, 8), "ПАНОРАМА");
  for (unsigned i = 512; i < 65536; ++i) ASSERT_EQ(p->WorkBuffer.u8(static_cast<std::uint16_t>(i)), 0x11) << i;

  // Pointers 3 and 4 apart: exactly that stretch.
  p->Pointers[4] = 3100;
  pc->board.setAudioSource(&input);
  edit("F6 x x");
  pc->board.setAudioSource(nullptr);
  EXPECT_EQ(p->WorkBuffer.u8(2999), 0x11);
  EXPECT_EQ(p->WorkBuffer.s8(3000), kSteadySample);
  EXPECT_EQ(p->WorkBuffer.s8(3099), kSteadySample);
  EXPECT_EQ(p->WorkBuffer.u8(3100), 0x11);
}

TEST_F(SignalEditorTest, PlayWithoutPointersAndBetweenTwo) {
  struct Seen {
    std::uint16_t start = 0, count = 0;
  } seen;
  actions["seen"] = [&] { seen = {p->PlayStart.off, p->PlayCount}; };
  edit("F4 " + act("seen") + " x");
  EXPECT_EQ(seen.start, 512);
  EXPECT_EQ(seen.count, 65024);
  EXPECT_GT(p->PlayCount, 0) << "a key stopped it early";

  p->PointerCount = 2;
  p->Pointers[1] = 4000;
  p->Pointers[2] = 1000;  // before pointer 1: the count wraps
  edit("F4 " + act("seen") + " x");
  EXPECT_EQ(seen.start, 4000);
  EXPECT_EQ(seen.count, static_cast<std::uint16_t>(1000 - 4000));
}

TEST_F(SignalEditorTest, PeriodWindowAndTheBasis) {
  for (unsigned i = 0; i < 65536; ++i)
    p->WorkBuffer.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i * 13));
  const auto basis = p->Basis;
  p->CurrentPhoneme = 2;
  p->Cursor = 1000;
  edit("F5 F8 Esc");
  EXPECT_EQ(p->Cursor, 0);
  EXPECT_EQ(p->WorkBuffer.u8(0) & 1, 0);
  EXPECT_EQ(p->Basis, basis) << "F8 answered with Esc";

  edit("F8 y");
  for (std::uint16_t i = 0; i < 128; ++i) ASSERT_EQ(p->Basis[256 + i], p->WorkBuffer.s8(i));

  // Ctrl+F8 brings phoneme 1's period (voiceless in the test basis) back into the window.
  p->CurrentPhoneme = 1;
  p->Cursor = 3000;
  edit("Ctrl+F8");
  EXPECT_EQ(p->Cursor, 0);
  for (std::uint16_t i = 0; i < 128; ++i) ASSERT_EQ(p->WorkBuffer.s8(i), p->Basis[128 + i]);

  // Ctrl+F5 keeps the cut flagged voiceless; F7 2 doubles it and keeps the flag.
  p->Cursor = 5000;
  edit("Ctrl+F5");
  EXPECT_EQ(p->WorkBuffer.u8(0) & 1, 1);
  for (std::uint16_t i = 64; i <= 256; ++i) ASSERT_EQ(p->WorkBuffer.u8(i), 0);
  const std::int8_t before = p->WorkBuffer.s8(10);
  p->Cursor = 900;
  edit("F7 '2' Enter");
  EXPECT_EQ(p->Cursor, 0);
  EXPECT_EQ(p->WorkBuffer.s8(10), static_cast<std::int8_t>(static_cast<std::uint8_t>(2 * before)));
  EXPECT_EQ(p->WorkBuffer.u8(0) & 1, 1);
}

TEST_F(SignalEditorTest, F7RefusesWhatIsNoFiniteNumber) {
  p->WorkBuffer.setU8(5, 100);
  for (const char* answer : {"'abc' Enter", "Enter", "'1e999' Enter", "'inf' Enter", "'2,5' Enter"}) {
    p->Cursor = 900;
    edit(std::string("F7 ") + answer + " " + shot("refused.txt") + " x");
    EXPECT_EQ(p->WorkBuffer.u8(5), 100) << answer;
    EXPECT_EQ(p->Cursor, 900) << answer;
    EXPECT_EQ(cells(shotLines("refused.txt").at(0), 20, 25), " Недопустимый коэффициент") << answer;
  }
  edit("F7 '1e30' Enter");
  EXPECT_EQ(p->WorkBuffer.u8(5), 0);
}

TEST_F(SignalEditorTest, ReadingASignalFile) {
  fill(0x22);
  writeFile(dir() / "sig.raw", Bytes(100, 0x33));
  p->Cursor = 65500;
  // The key after the message ("Right") is then acted on by the cursor keys.
  edit("F3 'sig.raw' Enter " + shot("read.txt") + " Right");
  EXPECT_EQ(cells(shotLines("read.txt").at(0), 20, 19), "Конечная поз. 65535");
  for (unsigned i = 65500; i < 65535; ++i) ASSERT_EQ(p->WorkBuffer.u8(static_cast<std::uint16_t>(i)), 0x33) << i;
  EXPECT_EQ(p->WorkBuffer.u8(65535), 0x22) << "at most 65,535 - Cursor bytes";
  EXPECT_EQ(p->WorkBuffer.u8(0), 0x22);
  EXPECT_EQ(p->Cursor, 65520);
  EXPECT_TRUE(statusClear());

  // A missing file: its message, and the buffer as it was.
  p->Cursor = 600;
  edit("F3 'none.raw' Enter " + shot("missing.txt") + " x");
  EXPECT_EQ(cells(shotLines("missing.txt").at(0), 20, 15), " Файл не открыт");
  EXPECT_EQ(p->WorkBuffer.u8(600), 0x22);
}

// Each run ends with Esc: a run ended from outside abandons what its files were given.
TEST_F(SignalEditorTest, WritingAStretch) {
  for (unsigned i = 0; i < 65536; ++i) p->WorkBuffer.setU8(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(i));
  // Pointer 1 at the cursor: nothing asked, nothing written.
  p->Pointers[1] = 2000;
  p->Cursor = 2000;
  std::string asked = "?";
  actions["seen"] = [&] { asked = statusLine(); };
  edit("Ctrl+F3 'a.raw' Enter " + act("seen") + " Esc");
  EXPECT_EQ(asked, std::string(40, ' '));
  EXPECT_FALSE(std::filesystem::exists(dir() / "a.raw"));

  p->Cursor = 2300;
  edit("Ctrl+F3 'a.raw' Enter " + shot("ask.txt") + " n Esc");
  EXPECT_EQ(cells(shotLines("ask.txt").at(0), 20, 37), "От  2000   300 байт.Записывать (Y/N)?");
  EXPECT_FALSE(std::filesystem::exists(dir() / "a.raw"));
  edit("Ctrl+F3 'a.raw' Enter Y Esc");
  const Bytes written = readFile(dir() / "a.raw");
  ASSERT_EQ(written.size(), 300u);
  for (unsigned i = 0; i < 300; ++i) ASSERT_EQ(written[i], static_cast<std::uint8_t>(2000 + i));

  // A file that cannot be created is reported, as every file operation of the program is.
  std::filesystem::create_directory(dir() / "adir");
  edit("Ctrl+F3 'adir' Enter y " + shot("failed.txt") + " x Esc");
  EXPECT_EQ(cells(shotLines("failed.txt").at(0), 20, 15), " Файл не открыт");
}

TEST_F(SignalEditorTest, ClearingTheBufferKeepsItsLastSample) {
  fill(0x44);
  edit("Ctrl+F10");
  for (unsigned i = 0; i < 65535; ++i) ASSERT_EQ(p->WorkBuffer.u8(static_cast<std::uint16_t>(i)), 0) << i;
  EXPECT_EQ(p->WorkBuffer.u8(65535), 0x44);
}

TEST_F(SignalEditorTest, BackFromTheBasisTableWithTheNewPhonemesName) {
  p->CurrentPhoneme = 0;
  edit("F9 Right Right Enter " + shot("back.txt") + " x");
  EXPECT_EQ(p->CurrentPhoneme, 2);
  const auto lines = shotLines("back.txt");
  EXPECT_EQ(cells(lines.at(2), 1, 3), "P2 ");
  EXPECT_EQ(cells(lines.at(11), 3, 1), "X");
}

}  // namespace

namespace {

// The grid shows on both screens: colour 1 on the two-colour one (14 would mask to 0), 14 on EGA.
TEST_F(PhonbaseTest, GridShowsOnBothAdapters) {
  for (const auto& [adapter, colour] : {std::pair{pc::Adapter::Cga, 1}, std::pair{pc::Adapter::Ega, 14}}) {
    TestBasis(5).writeTo(dir());
    machine("", {560, adapter});
    p = std::make_unique<phonbase::Phonbase>(*pc);
    phonbase::startGraphics(*p);
    ASSERT_TRUE(phonbase::allocateWorkBuffer(*p));
    phonbase::startUp(*p, {});
    keys("x");
    until([&] { phonbase::signalEditor(*p); });
    EXPECT_EQ(p->graph.getPixel(11, 20), colour);  // row 1 of the grid, point 1
    EXPECT_EQ(p->graph.getPixel(52, 6), colour);   // column 1, point 1
    EXPECT_EQ(p->graph.getPixel(12, 20), 0);
    EXPECT_EQ(p->graph.getPixel(200, 96), p->graph.getMaxColor()) << "the base line";
  }
}

}  // namespace
