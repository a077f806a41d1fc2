// Speaking: the slots against phonbase's assembly and playback of the same description, the time
// a call blocks, what it leaves of the caller's interrupts, keys typed meanwhile, which basis is
// heard, and elements that are short, odd or strange.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "common/board/output_engine.h"
#include "common/speech/attribute.h"
#include "common/speech/driver_calls.h"
#include "pc/pc.h"
#include "tests/speechdriver/driver_rig.h"

namespace drivertest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using speech::kBlendCode;
using speech::kEighthCode;
using speech::kHalfCode;
using speech::kPausePhoneme;

std::uint8_t attr(int lengthCode, int increment = 0) {
  return static_cast<std::uint8_t>((lengthCode << 5) | speech::incrementCodeFor(increment));
}

// A phrase with every kind of entry: voiced, voiceless, pauses, fading codes and a blend.
const Bytes kPhrase = description(104, {{kVowel, attr(3)},
                                        {kHiss, attr(1)},
                                        {kVowel, attr(2, -5)},
                                        {kHalfCode, attr(0)},
                                        {kPausePhoneme, attr(0)},
                                        {kHalfCode, attr(1)},
                                        {kOther, attr(2, 9)},
                                        {kBlendCode, attr(2)},
                                        {kVowel, attr(4, -3)},
                                        {kHalfCode, attr(0)},
                                        {kEighthCode, attr(1)}});

// phonbase's F10 on the same description and basis, twice: assembleSpeech in a work buffer
// from 512, then its PlayBuffer at 125.
std::vector<std::vector<std::array<int, 8>>> phonbasePlays(const Bytes& image, int times) {
  support::BoardRig rig;
  const std::uint16_t seg = rig.allocate(0x10000 - 16);
  const pc::SegmentView work(rig.pc.mem, seg);
  const auto basis = testBasis();
  speech::AssemblyState state;
  board::OutputEngine engine;
  std::vector<std::vector<std::array<int, 8>>> plays;
  for (int i = 0; i < times; ++i) {
    const std::size_t from = rig.trace.size();
    engine.position = work.at(512);
    engine.remaining = speech::assembleSpeech(work, 512, speech::BasisView(basis), image,
                                              static_cast<int>((image.size() - 1) / 2 - 1), state);
    board::PlayBuffer(rig.pc, engine, false, [](std::string_view) {});
    plays.push_back(soundingBlocks(rig, from));
  }
  return plays;
}

TEST(SpeakText, SlotsAreThoseOfPhonbasesPlaybackTwiceRunning) {
  const auto expected = phonbasePlays(kPhrase, 2);
  DriverRig d;
  const pc::FarPtr element = d.place(kPhrase);
  for (int i = 0; i < 2; ++i) {
    const std::size_t from = d.rig.trace.size();
    EXPECT_EQ(speech::SpeakText(d.rig.pc, element, static_cast<std::uint16_t>(kPhrase.size())), 0);
    const auto blocks = soundingBlocks(d.rig, from);
    ASSERT_GT(blocks.size(), 100u) << i;
    EXPECT_EQ(blocks, expected[static_cast<std::size_t>(i)]) << "call " << i;
  }
  // The second run went on with the jitter: it differs from the first.
  EXPECT_NE(expected[0], expected[1]);
}

TEST(SpeakText, BlocksForItsBlocksAndGivesTheCallerBackItsInterrupts) {
  DriverRig d;
  pc::Pc& pc = d.rig.pc;
  pc.out(0x21, 0xBC);
  const pc::FarPtr callersVector{0x1234, 0x5678};
  pc.dos.setVector(0x0F, callersVector);
  const pc::FarPtr element = d.place(kPhrase);

  // A key typed and the mask looked at 200 ms in (the phrase lasts about 320 ms).
  std::uint8_t maskDuring = 0;
  const auto probe = pc.machine.addTimer([&] {
    maskDuring = pc.pic.mask();
    pc.keyboard.press(*pc::keyByName("a"));
  });
  pc.machine.armTimer(probe, pc.now() + 200 * pc::kNsPerMs);

  const std::size_t from = d.rig.trace.size();
  const pc::Nanos t0 = pc.now();
  const std::uint32_t ticks0 = pc.biosTicks();
  speech::SpeakText(pc, element, static_cast<std::uint16_t>(kPhrase.size()));
  const pc::Nanos elapsed = pc.now() - t0;

  // Data blocks, one silent block as the count runs out, and the one that masks IRQ 7.
  const auto blocks = d.rig.slotBlocks(from);
  const auto sounding = soundingBlocks(d.rig, from);
  EXPECT_EQ(blocks.size(), sounding.size() + 2);
  const pc::Nanos period = 125 * 6400;  // 0.8 ms
  EXPECT_NEAR(static_cast<double>(elapsed), static_cast<double>(blocks.size() * period), period);
  EXPECT_GT(elapsed, 200 * pc::kNsPerMs);

  EXPECT_EQ(maskDuring, 0x3C);  // IRQ 7 beside the caller's tick, keyboard and IRQ 6
  EXPECT_EQ(pc.pic.mask(), 0xBC);
  EXPECT_EQ(pc.dos.getVector(0x0F), callersVector);
  EXPECT_TRUE(pc.machine.interruptsEnabled());
  // The tick was served while speaking and the key waits in the BIOS buffer.
  EXPECT_NEAR(static_cast<double>(pc.biosTicks() - ticks0), static_cast<double>(elapsed) / pc::Pc::kTickPeriodNs, 1.0);
  ASSERT_TRUE(pc.keyAvailable());
  EXPECT_EQ(pc.readKey().ch, 'a');
}

TEST(SpeakText, ReadsTheElementOnlyWithinItsLengthAndWindow) {
  DriverRig d;
  pc::Pc& pc = d.rig.pc;
  // Entries 0..(CX - 1) div 2 - 1, at most 256: the byte after them is never part of the phrase.
  const Bytes phrase = description(100, {{kVowel, attr(0)}, {kVowel, attr(0)}});
  Bytes withMore = phrase;
  withMore.insert(withMore.end(), {kOther, attr(7)});
  const pc::FarPtr a = d.place(withMore);
  std::size_t from = d.rig.trace.size();
  speech::SpeakText(pc, a, static_cast<std::uint16_t>(phrase.size() + 1));  // an even length: the odd byte is cut
  const auto heard = soundingBlocks(d.rig, from);
  DriverRig fresh;
  from = fresh.rig.trace.size();
  speech::SpeakText(fresh.rig.pc, fresh.place(phrase), static_cast<std::uint16_t>(phrase.size()));
  EXPECT_EQ(heard, soundingBlocks(fresh.rig, from));

  // An element that runs past its segment's end goes on at offset 0 of the same segment; the
  // element is never written.
  const pc::FarPtr wrap{0x3000, 0xFFFE};
  for (std::uint16_t i = 0; i < phrase.size(); ++i) pc.mem.at(wrap + i) = phrase[i];
  speech::SpeakText(pc, wrap, static_cast<std::uint16_t>(phrase.size()));
  for (std::uint16_t i = 0; i < phrase.size(); ++i) EXPECT_EQ(pc.mem.at(wrap + i), phrase[i]);
}

TEST(SpeakText, StrangeElementsEndInSilenceOrSound) {
  struct Case {
    const char* what;
    Bytes element;
    std::uint16_t length;  // 0: the element's own
  };
  Bytes full(513, 0);
  full[0] = 255;
  for (std::size_t k = 0; k < 256; ++k) {
    full[1 + 2 * k] = static_cast<std::uint8_t>(k * 37 % 256);
    full[2 + 2 * k] = static_cast<std::uint8_t>(k * 11);
  }
  const Case cases[] = {
      {"0 bytes", {}, 0},
      {"1 byte", {100}, 0},
      {"2 bytes", {100, kVowel}, 0},
      {"one entry", {100, kVowel, attr(3)}, 0},
      {"a code first", description(100, {{kHalfCode, attr(2)}, {kVowel, attr(2)}}), 0},
      {"codes alone", description(100, {{kBlendCode, attr(7)}, {kEighthCode, attr(7)}}), 0},
      {"a code last", description(100, {{kVowel, attr(1)}, {kBlendCode, attr(7)}}), 0},
      {"an empty period", description(100, {{kSilentOne, attr(7)}, {kVowel, attr(0)}}), 0},
      {"period 0", description(0, {{kVowel, attr(7)}, {kHiss, attr(7)}}), 0},
      {"period wrapping to 255", description(3, {{kVowel, attr(7, -4)}, {kHalfCode, attr(7)}}), 0},
      {"period wrapping past 255",
       description(250, {{kVowel, attr(7, 23)}, {kBlendCode, attr(7, 23)}, {kOther, attr(7)}}), 0},
      {"every code, 256 entries", full, 0},
      {"CX past 513", full, 0xFFFF},
  };
  for (const Case& c : cases) {
    DriverRig d;
    d.rig.pc.out(0x21, 0xBC);
    Bytes placed = c.element;
    placed.resize(std::max<std::size_t>(placed.size(), 1));
    const pc::FarPtr at = d.place(placed);
    const std::uint16_t length = c.length ? c.length : static_cast<std::uint16_t>(c.element.size());
    const pc::Nanos t0 = d.rig.pc.now();
    EXPECT_EQ(speech::SpeakText(d.rig.pc, at, length), 0) << c.what;
    // At most a whole buffer of 65,024 samples: 8,128 blocks of 0.8 ms.
    EXPECT_LE(d.rig.pc.now() - t0, pc::Nanos{8130} * 125 * 6400) << c.what;
    EXPECT_EQ(d.rig.pc.pic.mask(), 0xBC) << c.what;
  }
}

// The first sample the phrase [100, (vowel, 1 unit)] sends to the board, or nothing.
std::optional<int> firstSample(DriverRig& d) {
  const Bytes phrase = description(100, {{kVowel, attr(0)}});
  const std::size_t from = d.rig.trace.size();
  speech::SpeakText(d.rig.pc, d.place(phrase), static_cast<std::uint16_t>(phrase.size()));
  const auto blocks = soundingBlocks(d.rig, from);
  if (blocks.empty()) return std::nullopt;
  return static_cast<std::int8_t>(blocks[0][0]);
}

std::array<std::uint8_t, speech::kBasisBytes> basisStartingWith(std::int8_t first) {
  auto b = testBasis();
  b[kVowel * 128] = static_cast<std::uint8_t>(first);
  return b;
}

TEST(SpeakText, HearsTheFoldersBasisAsItIsNowElseTheDefault) {
  DriverRig d(false);
  writeFile(d.dir / "beside-the-programs" / "BASREZ.C7", basisStartingWith(-100));
  EXPECT_EQ(firstSample(d), -100);  // no basis in the folder: the default one
  writeFile(d.dir / "basrez.c7", basisStartingWith(50));
  EXPECT_EQ(firstSample(d), 50);  // found whatever its case
  writeFile(d.dir / "basrez.c7", basisStartingWith(70));
  EXPECT_EQ(firstSample(d), 70);  // saved again: heard next
  // A short basis leaves the later phonemes silent, a long one is cut at 32,768 bytes.
  writeFile(d.dir / "basrez.c7", Bytes{});
  EXPECT_EQ(firstSample(d), std::nullopt);
  writeFile(d.dir / "basrez.c7", Bytes(40000, 0x40));
  EXPECT_EQ(firstSample(d), 0x40);
}

TEST(SpeakText, WithNoBasisAtAllIsSilentAndSaysSoOnce) {
  DriverRig d(false);
  testing::internal::CaptureStderr();
  const pc::Nanos t0 = d.rig.pc.now();
  EXPECT_EQ(firstSample(d), std::nullopt);
  EXPECT_EQ(firstSample(d), std::nullopt);
  EXPECT_EQ(d.rig.pc.now(), t0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("BASREZ.C7"), std::string::npos) << said;
}

}  // namespace
}  // namespace drivertest

namespace drivertest {
namespace {

// A folder's basis that opens but holds no sound (empty, or every period zero but for the
// voiceless flags) is spoken as silence, and the driver says so once in the run, naming the
// default basis; a basis with sound says nothing.
TEST(SpeakText, ASilentBasisIsSaidOnceWithTheDefaultNamed) {
  Bytes flagsOnly(32768, 0);
  for (std::size_t n = 0; n < 256; n += 2) flagsOnly[n * 128] = 1;
  for (const Bytes& silent : {Bytes{}, Bytes(32768, 0), flagsOnly}) {
    DriverRig d(false);
    writeFile(d.dir / "BASREZ.C7", silent);
    testing::internal::CaptureStderr();
    firstSample(d);
    firstSample(d);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("holds no sound"), std::string::npos) << said;
    EXPECT_NE(said.find((d.dir / "beside-the-programs" / "BASREZ.C7").string()), std::string::npos) << said;
  }
  DriverRig d(false);
  writeFile(d.dir / "BASREZ.C7", basisStartingWith(50));
  testing::internal::CaptureStderr();
  EXPECT_EQ(firstSample(d), 50);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace drivertest
