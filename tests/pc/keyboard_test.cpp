// The keyboard controller, IRQ 1 into the BIOS buffer, and the names and layouts of keys.
#include <gtest/gtest.h>

#include <memory>

#include "pc/cp866.h"
#include "pc/libraries/crt.h"
#include "pc/pc.h"

namespace {

using pc::Key;
using pc::operator""_cp866;

TEST(Keyboard, MaskedIrq1HoldsOneKeyAndLaterOnesOverrun) {
  pc::Pc pc;
  pc.out(0x21, 0xFF);  // everything masked, as during a capture
  EXPECT_TRUE(pc.keyboard.press(Key{'a', 0x1E}));
  EXPECT_FALSE(pc.keyboard.press(Key{'b', 0x30}));
  pc.wait(pc::kNsPerMs);
  EXPECT_TRUE(pc.keyboardBios.bufferEmpty());
  EXPECT_EQ(pc.keyboard.overruns(), 1u);
  pc.out(0x21, 0xBC);
  pc.idleFor(10);
  ASSERT_EQ(pc.keyboardBios.bufferCount(), 1);
  EXPECT_EQ(pc.keyboardBios.popBuffer(), (Key{'a', 0x1E}));
}

TEST(Keyboard, FullBufferDropsTheKeyAndBeeps) {
  pc::Pc pc;
  pc.out(0x21, 0xBC);
  for (int i = 0; i < 16; ++i) {
    pc.keyboard.press(Key{static_cast<std::uint8_t>('a' + i), 0x1E});
    pc.idleFor(10);
  }
  EXPECT_EQ(pc.keyboardBios.bufferCount(), 15);  // one word of the 16 always stays free
  EXPECT_EQ(pc.keyboardBios.dropped(), 1u);
  EXPECT_TRUE(pc.speaker.on());
  EXPECT_EQ(pc.keyboardBios.popBuffer()->ch, 'a');  // the oldest keys are kept
  pc.wait(100 * pc::kNsPerMs);
  EXPECT_FALSE(pc.speaker.on());
}

// What a key script waits for: every byte of the last key read, wherever it waits (the
// controller with IRQ 1 masked, the BIOS buffer, the second byte of an extended key that the
// text-screen library or DOS keeps for its next read).
TEST(Keyboard, AKeyIsLeftToReadUntilItsLastByteIsTaken) {
  pc::Pc pc;
  const Key f2{0, 0x3C};
  pc.out(0x21, 0xBE);  // IRQ 1 masked
  EXPECT_FALSE(pc.keyboardBios.keyLeftToRead());
  pc.keyboard.press(f2);
  pc.wait(pc::kNsPerMs);
  EXPECT_TRUE(pc.keyboardBios.keyLeftToRead()) << "in the controller";
  pc.out(0x21, 0xBC);
  pc.idleFor(10);
  EXPECT_EQ(pc.keyboardBios.bufferCount(), 1);
  EXPECT_TRUE(pc.keyboardBios.keyLeftToRead()) << "in the buffer";

  auto crt = std::make_unique<pc::Crt>(pc);
  EXPECT_EQ(crt->readKey(), 0);
  EXPECT_TRUE(pc.keyboardBios.bufferEmpty());
  EXPECT_TRUE(pc.keyboardBios.keyLeftToRead()) << "the scan code the library holds";
  EXPECT_EQ(crt->readKey(), 0x3C);
  EXPECT_FALSE(pc.keyboardBios.keyLeftToRead());

  pc.keyboard.press(f2);
  pc.idleFor(10);
  EXPECT_EQ(pc.dos.directConsoleInput(), std::optional<std::uint8_t>(0));
  EXPECT_TRUE(pc.keyboardBios.keyLeftToRead()) << "the scan code DOS holds";
  EXPECT_EQ(pc.dos.directConsoleInput(), std::optional<std::uint8_t>(0x3C));
  EXPECT_FALSE(pc.keyboardBios.keyLeftToRead());

  // A library that ends holding a byte takes it with it.
  pc.keyboard.press(f2);
  pc.idleFor(10);
  EXPECT_EQ(crt->readKey(), 0);
  crt.reset();
  EXPECT_FALSE(pc.keyboardBios.keyLeftToRead());
}

TEST(Keyboard, NamesGiveBiosCodes) {
  struct Case {
    const char* name;
    Key key;
  };
  const Case cases[] = {
      {"Esc", {0x1B, 0x01}},    {"Enter", {0x0D, 0x1C}}, {"F1", {0, 0x3B}},     {"f10", {0, 0x44}},
      {"Up", {0, 0x48}},        {"PgDn", {0, 0x51}},     {"Ins", {0, 0x52}},    {"Del", {0, 0x53}},
      {"Backspace", {8, 0x0E}}, {"Space", {' ', 0x39}},  {"Alt+E", {0, 0x12}},  {"Alt+P", {0, 0x19}},
      {"Ctrl+Left", {0, 0x73}}, {"Shift+F1", {0, 0x54}}, {"Ctrl-C", {3, 0x2E}}, {"a", {'a', 0x1E}},
      {"Shift+a", {'A', 0x1E}}, {"~", {'~', 0x29}},      {"{", {'{', 0x1A}},    {"Alt+1", {0, 0x78}},
  };
  for (const Case& c : cases) {
    const auto k = pc::keyByName(c.name);
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(*k, c.key) << c.name;
  }
  EXPECT_FALSE(pc::keyByName("F13"));
  EXPECT_FALSE(pc::keyByName("Alt+~"));
}

TEST(Keyboard, CyrillicLettersTypeOnTheirRussianKeys) {
  const std::string text = pc::utf8ToCp866("ЙфяЁ");
  // One scan code per letter, in the order of the text, which holds one byte per letter after
  // conversion.
  const std::uint8_t scans[] = {0x10, 0x1E, 0x2C, 0x29};  // Q, A, Z, `
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto k = pc::keyForCharacter(static_cast<std::uint8_t>(text[i]));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ch, static_cast<std::uint8_t>(text[i]));
    EXPECT_EQ(k->scan, scans[i]);
  }
  EXPECT_EQ(static_cast<std::uint8_t>(text[0]), 0x89);
}

TEST(Keyboard, Cp866LiteralsConvertAtCompileTime) {
  // Eight characters make eight bytes, though the arrow and the double line take three each in
  // UTF-8.
  constexpr auto t = "Ввод → ═"_cp866;
  static_assert(t.size() == 8);
  EXPECT_EQ(static_cast<std::uint8_t>(t[0]), 0x82);
  EXPECT_EQ(static_cast<std::uint8_t>(t[5]), 0x1A);
  EXPECT_EQ(static_cast<std::uint8_t>(t[7]), 0xCD);
  EXPECT_EQ(pc::cp866ToUtf8(t.view()), "Ввод → ═");
}

}  // namespace
