#include <gtest/gtest.h>

#include "common/speech/driver_presence.h"
#include "pc/pc.h"

namespace {

// Only the offset word of vector A8h counts; a segment alone is no driver.
TEST(DriverPresence, TheOffsetWordOfVectorA8hDecides) {
  struct Case {
    pc::FarPtr vector;
    bool present;
  } cases[] = {
      {{0x0000, 0x0000}, false},
      {{0x1234, 0x0000}, false},
      {{0x0000, 0x0001}, true},
      {{0x0000, 0x0100}, true},
      {{0xF000, 0xFFFF}, true},
  };
  pc::PcConfig config;
  config.speechDriver = false;
  pc::Pc pc(config);
  for (const auto& c : cases) {
    pc.dos.setVector(0xA8, c.vector);
    EXPECT_EQ(speech::speechDriverPresent(pc), c.present) << c.vector.seg << ":" << c.vector.off;
  }
}

}  // namespace
