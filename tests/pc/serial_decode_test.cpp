// The serial port's byte sequences, and what the board does with addresses it does not decode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/sound_measure.h"
#include "pc/pc.h"

namespace {


TEST(BoardSerial, ResetModeCommandAndRts) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint8_t mode, command;
    bool rts;
  };
  const std::vector<Case> cases = {
      {"set-up from power-on", {0x82, 0x82, 0x40, 0xCE, 0x25}, 0xCE, 0x25, true},
      {"set-up twice", {0x82, 0x82, 0x40, 0xCE, 0x25, 0x82, 0x82, 0x40, 0xCD, 0x31}, 0xCD, 0x31, true},
      {"RTS dropped by a command", {0x82, 0x82, 0x40, 0xCD, 0x25, 0x05}, 0xCD, 0x05, false},
      {"the reset drops RTS", {0x82, 0x82, 0x40, 0xCE, 0x25, 0x40}, 0xCE, 0x00, false},
      {"after power-on the first byte is the mode", {0xCE, 0x25}, 0xCE, 0x25, true},
      {"a synchronous mode takes two sync characters", {0x00, 0x25, 0x25, 0x21}, 0x00, 0x21, true},
      {"one sync character with bit 7", {0x80, 0x25, 0x05}, 0x80, 0x05, false},
  };
  for (const Case& c : cases) {
    pc::Pc pc;
    for (std::uint8_t b : c.bytes) pc.poke(0xEE00, 0x0002, b);
    EXPECT_EQ(pc.board.serialMode(), c.mode) << c.what;
    EXPECT_EQ(pc.board.serialCommand(), c.command) << c.what;
    EXPECT_EQ(pc.board.rtsOn(), c.rts) << c.what;
  }
}

bool decoded(std::uint32_t a) {
  if (a >= 0xEA000 && a < 0xEA020) return (a & 1) == 0;
  if (a == 0xEE002 || a == 0xEEC00) return true;
  for (std::uint32_t chip = 0; chip < 3; ++chip) {
    const std::uint32_t base = 0xEF000 + 0x400 * chip;
    if (a >= base && a < base + 8) return (a & 1) == 0;
  }
  return false;
}

// Every byte value the timers and serial port would act on, written everywhere else in the
// board's window, changes nothing; reads there see a floating bus.
TEST(BoardDecode, StrayAddressesAreIgnored) {
  pc::Pc pc;
  support::KeepSink sink;
  pc.board.setAudioSink(&sink);
  for (std::uint32_t a = pc::Board::kFirstAddress; a < pc::Board::kEndAddress; ++a) {
    if (decoded(a)) continue;
    const pc::FarPtr p{static_cast<std::uint16_t>(a >> 4), static_cast<std::uint16_t>(a & 0xF)};
    for (std::uint8_t v : {0x16, 0x7D, 0x36, 0x40, 0x25, 0xFF}) pc.poke(p, v);
    if (a != pc::Board::kInputSampleAddress) {
      ASSERT_EQ(pc.peek(p), 0xFF) << std::hex << a;
    }
  }
  pc.wait(100 * pc::kNsPerMs);
  EXPECT_FALSE(pc.board.periodRunning());
  EXPECT_EQ(pc.pic.requests() & 0x80, 0);
  for (int chip = 0; chip < 3; ++chip)
    for (int counter = 0; counter < 3; ++counter) EXPECT_EQ(pc.board.toneCount(chip, counter), 0u);
  EXPECT_EQ(pc.board.serialCommand(), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(pc.board.slot(i), 0);
  EXPECT_EQ(pc.peek(0xEEC0, 0x1000), 0x80);
  for (float s : sink.samples) ASSERT_EQ(s, 0.0f);
  // The ROM above the window is not the board's either.
  pc.poke(0xF000, 0x0000, 0x16);
  EXPECT_FALSE(pc.board.periodRunning());
}

// Nothing a program writes to the board's registers breaks it: random bytes to every decoded
// register, time passing in between, someone listening.
TEST(BoardDecode, RandomWritesKeepTheDeviceSound) {
  pc::Pc pc;
  support::KeepSink sink;
  pc.board.setAudioSink(&sink);
  pc.machine.setVector(0x0F, pc.installHandler("eoi", [&pc](pc::Regs&) { pc.out(0x20, 0x20); }));
  pc.out(0x21, 0x7F);
  std::vector<std::uint32_t> registers;
  for (std::uint32_t a = pc::Board::kFirstAddress; a < pc::Board::kEndAddress; ++a)
    if (decoded(a)) registers.push_back(a);
  std::mt19937 rng(7);
  for (int i = 0; i < 20'000; ++i) {
    const std::uint32_t a = registers[rng() % registers.size()];
    pc.poke(pc::FarPtr{static_cast<std::uint16_t>(a >> 4), static_cast<std::uint16_t>(a & 0xF)},
            static_cast<std::uint8_t>(rng()));
    if (i % 16 == 0) pc.idleFor(static_cast<pc::Nanos>(rng() % 200'000));
  }
  pc.board.setAudioSink(nullptr);
  ASSERT_GT(sink.samples.size(), 1000u);
  for (float s : sink.samples) ASSERT_TRUE(std::isfinite(s) && s >= -1.0f && s <= 1.0f);
}

}  // namespace
