// F10 and Ctrl+F10 wired to the assembly and the board, and the whole road of a phrase: typed
// Russian to entries, the .PC7 file, and the sound with its pitch.
#include <cmath>
#include <numbers>

#include "phonbase_fixture.h"
#include "test_basis.h"

namespace {

using namespace phonbase_test;
using namespace phonbase;

class SpeechTest : public PhonbaseTest {
 protected:
  void SetUp() override {
    TestBasis(20).writeTo(dir());
    started();
    pc->board.setAudioSink(&sound);
  }
  void TearDown() override {
    pc->board.sync();
    pc->board.setAudioSink(nullptr);
  }
  void editor(const std::string& script) {
    keys(script + " Esc");
    descriptionEditor(*p);
  }
  support::KeepSink sound;
};

// F10 lays the description from offset 512, or from pointer 5 when there are five pointers,
// and gives pointer 6 the length when there are six; the run's jitter goes on between them.
TEST_F(SpeechTest, F10AssemblesAtPointerFiveAndSetsPointerSix) {
  std::fill_n(p->Basis.begin(), 128, std::int8_t{10});
  p->Phrase.Description[0] = {0, 0x00};  // one unit of phoneme 0, then empty entries
  editor("F10 wait:500");
  EXPECT_EQ(p->PlayStart.off, 512);
  EXPECT_EQ(p->WorkBuffer.s8(512), 10);
  EXPECT_EQ(p->WorkBuffer.s8(512 + 127), 10) << "the whole period, its tail under the pause";
  EXPECT_EQ(p->WorkBuffer.s8(512 + 128), 0);
  EXPECT_EQ(p->output.remaining, 0) << "played to its end";

  p->PointerCount = 6;
  p->Pointers[5] = 2000;
  p->Pointers[6] = 7;
  editor("F10 wait:500");
  EXPECT_EQ(p->PlayStart.off, 2000);
  EXPECT_EQ(p->Pointers[6], 100 + 0 + 1536)
      << "one period at 100 + jitter (the run's second value: 16 AND 3 = 0), then 12 units of pause";
  EXPECT_EQ(p->WorkBuffer.s8(2000), 10);
  EXPECT_EQ(p->PlayCount, 0) << "the engine counted it down";
}

TEST_F(SpeechTest, CtrlF10PlaysPointerSixSamplesFromPointerFive) {
  for (std::uint16_t i = 0; i < 800; ++i)
    p->WorkBuffer.setU8(static_cast<std::uint16_t>(3000 + i), (i / 10) % 2 ? 60 : 0xC4);
  p->PointerCount = 6;
  p->Pointers[5] = 3000;
  p->Pointers[6] = 800;
  editor("Ctrl+F10 wait:500");
  EXPECT_EQ(p->PlayStart.off, 3000);
  EXPECT_EQ(p->PlayCount, 0);
  pc->board.sync();
  // 800 samples at 10 kHz: a 500 Hz square of about 80 ms.
  const auto pitch = support::pitchOf(sound.samples);
  EXPECT_NEAR(pitch.cyclesPerSample * pc::kHostRateHz, 500, 10);
  EXPECT_NEAR(pitch.cycles, 40, 2);
}

// A basis with no sound in memory (every period zero but for the voiceless flags) plays
// silence: F10 and Ctrl+F10 say so on the status line and ask for no key; a basis with sound
// says nothing.
TEST_F(SpeechTest, ASilentBasisIsSaidAtF10AndCtrlF10) {
  p->Phrase.Description[0] = {0, 0x00};
  p->PointerCount = 6;  // Ctrl+F10 plays 800 samples from 3000
  p->Pointers[5] = 3000;
  p->Pointers[6] = 800;
  const std::string said = " Базис без звука";
  std::fill_n(p->Basis.begin(), 128, std::int8_t{10});
  editor("F10 wait:500 " + shot("sound.txt"));
  EXPECT_EQ(cells(shotLines("sound.txt").at(0), 20, 16), std::string(16, ' '));
  for (const char* key : {"F10", "Ctrl+F10"}) {
    SCOPED_TRACE(key);
    p->Basis.fill(0);
    for (std::size_t n = 0; n < 256; n += 3) p->Basis[n * 128] = 1;
    p->Pointers[6] = 800;
    editor(std::string(key) + " wait:500 " + shot("silent.txt"));
    EXPECT_EQ(cells(shotLines("silent.txt").at(0), 20, 16), said);
    EXPECT_EQ(p->output.remaining, 0) << "played all the same";
  }
}

// The phrase: a basis naming М, Ма, А, Ам, 252 "_2" and 253 "_4"; the line ма/ма typed
// with Ctrl+F6, written with Ctrl+F3 and heard with F10.
TEST_F(PhonbaseTest, TypedPhraseIsSeenSavedAndHeard) {
  Bytes names(1024, 0), lengths(256, 0), basis(4 * 128, 0);
  auto table = std::span<std::uint8_t, 1024>(names.data(), names.size());
  for (int n = 0; n < 255; ++n) speech::setName(table, n, "~~~");
  speech::setName(table, 255, "   ");
  const char* sounds[] = {"М", "Ма", "А", "Ам"};
  for (int n = 0; n < 4; ++n) speech::setName(table, n, pc::utf8ToCp866(sounds[n]));
  speech::setName(table, 252, "_2");
  speech::setName(table, 253, "_4");
  lengths[0] = 1;    // 2 units
  lengths[2] = 4;    // 5 units
  lengths[252] = 2;  // 3 units
  lengths[253] = 2;
  // Every phoneme one sine cycle of 128 samples (voiced: sample 0 is 0).
  for (int n = 0; n < 4; ++n)
    for (int i = 0; i < 128; ++i)
      basis[static_cast<std::size_t>(n * 128 + i)] =
          static_cast<std::uint8_t>(static_cast<int>(std::lround(50 * std::sin(2 * std::numbers::pi * i / 128))));
  writeFile(dir() / "phonema.c7", names);
  writeFile(dir() / "phonlen.c7", lengths);
  writeFile(dir() / "BASREZ.C7", basis);

  support::KeepSink heard;
  const int code = run("Down Enter Ctrl+F6 'ма/ма' Enter Ctrl+F3 'mama' Enter " + shot("phrase.txt") + " " +
                           shot("phrase.png") + " F10 wait:2000 Esc Esc",
                       {}, {.sound = &heard});
  EXPECT_EQ(code, 0);

  // Targets 100 125 130 140 140 140 140 140 140: increments 0, +25 (limited: code 15, 23), +7,
  // +10 (code 9, 11 samples: 141), -1, 0, 0, 0, 0; then the closing pause.
  const Bytes image{100,  0x00, 0x20, 0x01, 0x0F, 0x02, 0x87, 0x03, 0x09, 0x00,
                    0x31, 0x01, 0x00, 0x02, 0x80, 0xFC, 0x40, 0xFD, 0x40};
  EXPECT_EQ(readFile(dir() / "mama.pc7"), image);

  const auto lines = shotLines("phrase.txt");
  // Columns by units: М 2, Ма 1, А 5, Ам 1, М 2, Ма 1, А 5, _2 3, _4 3, the pause.
  EXPECT_EQ(cells(lines.at(21), 1, 24), "М МА    АМ МА    _  _   ");
  EXPECT_EQ(cells(lines.at(22), 1, 24), "  а     м  а     2  4   ");
  EXPECT_EQ(cells(lines.at(24), 1, 10), "Длина:  2 ");

  // From entry 4 on the period is 140; the jitter adds 1.2 on average. The last vowel (with
  // its half and quarter repeats) is the last 170 ms of sound.
  std::size_t end = heard.samples.size();
  while (end > 0 && std::abs(heard.samples[end - 1]) < 0.01f) --end;
  ASSERT_GT(end, 9000u);
  const auto pitch = support::pitchOf(heard.samples, end - 7000, end - 200);
  ASSERT_GT(pitch.cycles, 8);
  EXPECT_NEAR(pitch.cyclesPerSample * pc::kHostRateHz, 10000 / 141.2, 10000 / 141.2 * 0.02);
}

}  // namespace
