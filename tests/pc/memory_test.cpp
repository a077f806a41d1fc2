// Real-mode addressing: offsets wrap within a segment's window, never into the next one.
#include <gtest/gtest.h>

#include "pc/memory.h"
#include "pc/pc.h"

namespace {

TEST(Memory, SegmentViewWrapsWithinItsWindow) {
  pc::Memory mem;
  pc::SegmentView v(mem, 0x2000);
  v.setU8(0xFFFF, 0x11);
  v[static_cast<std::uint16_t>(0xFFFF + 1)] = 0x22;  // offset 0 of the same segment
  EXPECT_EQ(mem.at(0x2FFFF), 0x11);
  EXPECT_EQ(mem.at(0x20000), 0x22);
  EXPECT_EQ(mem.at(0x30000), 0x00);
  v.setU16(0xFFFF, 0xABCD);  // a word at FFFFh takes its high byte from offset 0
  EXPECT_EQ(mem.at(0x2FFFF), 0xCD);
  EXPECT_EQ(mem.at(0x20000), 0xAB);
  EXPECT_EQ(v.u16(0xFFFF), 0xABCD);
}

TEST(Memory, LinearAddressesWrapAtOneMegabyte) {
  EXPECT_EQ((pc::FarPtr{0xFFFF, 0x0010}.linear()), 0x00000u);
  EXPECT_EQ((pc::FarPtr{0xB800, 0x2000}.linear()), 0xBA000u);
  EXPECT_EQ((pc::FarPtr{0x1000, 0xFFF0} + 0x20), (pc::FarPtr{0x1000, 0x0010}));
}

TEST(Memory, WordArrayIndexesSamplesAndWraps) {
  pc::Memory mem;
  pc::WordArray a(mem, pc::FarPtr{0x3000, 0xFFFE}, 4);
  a.set(0, -2);
  a.set(1, 0x1234);  // lands at offset 0000h of segment 3000h
  EXPECT_EQ(a.get(0), -2);
  EXPECT_EQ(mem.word(0x3000, 0x0000), 0x1234);
  EXPECT_EQ(a.address(1), (pc::FarPtr{0x3000, 0x0000}));
}

TEST(Pc, BusLeavesRomAloneAndReachesRam) {
  pc::Pc pc;
  pc.poke(0x1000, 0x0005, 0x42);
  EXPECT_EQ(pc.peek(0x1000, 0x0005), 0x42);
  const std::uint8_t before = pc.mem.at(0xF8000);
  pc.poke(0xF800, 0x0000, static_cast<std::uint8_t>(before + 1));
  EXPECT_EQ(pc.mem.at(0xF8000), before);
}

}  // namespace
