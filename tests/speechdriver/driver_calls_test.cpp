// The driver on A8h as the programs find and call it: presence, the calls by AH, registers that
// come back unchanged, and the DOS memory a program sees with and without the driver.
#include <gtest/gtest.h>

#include <array>

#include "common/speech/driver_calls.h"
#include "pc/pc.h"
#include "tests/speechdriver/driver_rig.h"

namespace drivertest {
namespace {

TEST(SpeechDriver, PresentOnA8hAndTakesNoDosMemory) {
  pc::Pc bare{pc::PcConfig{}};
  EXPECT_FALSE(speech::driverPresent(bare));
  EXPECT_EQ(bare.mem.word(0, 0x02A0), 0);
  EXPECT_EQ(bare.mem.word(0, 0x02A2), 0);

  DriverRig d;
  EXPECT_TRUE(speech::driverPresent(d.rig.pc));
  EXPECT_NE(d.rig.pc.mem.word(0, 0x02A0), 0);
  EXPECT_EQ(d.rig.pc.dos.freeBytes(), bare.dos.freeBytes());
  EXPECT_EQ(d.rig.pc.dos.largestFreeParagraphs(), bare.dos.largestFreeParagraphs());
}

TEST(SpeechDriver, CallsByAhLeaveTheOtherRegisters) {
  DriverRig d;
  struct Case {
    std::uint16_t ax;
    std::uint16_t expectAx;
  };
  // AL is not looked at. SpeakPhrase with no dictionary answers 1; SpeakText of CX = 2 speaks
  // nothing; LoadDictionary of a name not found answers 1; an unknown call FFFFh.
  const Case cases[] = {{0x0000, 1}, {0x0042, 1},      {0x0100, 0},      {0x01FF, 0},
                        {0x0200, 1}, {0x0300, 0xFFFF}, {0xFF00, 0xFFFF}, {0x0A01, 0xFFFF}};
  const pc::FarPtr name = d.placeName("nothing.c7");
  for (const Case& c : cases) {
    pc::Regs r;
    r.ax = c.ax;
    r.bx = name.off;
    r.cx = 2;
    r.dx = 0x1357;
    r.si = 0x2468;
    r.di = 0x9ABC;
    r.ds = 0x0DEF;
    r.es = name.seg;
    r.flags = 0x0246;
    const pc::Regs before = r;
    const pc::Nanos t0 = d.rig.pc.now();
    d.rig.pc.intr(speech::kDriverVector, r);
    EXPECT_EQ(r.ax, c.expectAx) << std::hex << c.ax;
    EXPECT_EQ(d.rig.pc.now(), t0) << std::hex << c.ax;  // nothing to speak: back at once
    const auto others = [](const pc::Regs& x) {
      return std::array<std::uint16_t, 8>{x.bx, x.cx, x.dx, x.si, x.di, x.ds, x.es, x.flags};
    };
    EXPECT_EQ(others(r), others(before)) << std::hex << c.ax;
  }
}

}  // namespace
}  // namespace drivertest
