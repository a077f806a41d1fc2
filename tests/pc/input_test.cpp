// The board's input converter: sampled at the strobe, read back in offset binary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "pc/pc.h"

namespace {

// A signal that is `value` from time `from` on and 0 before.
struct StepSignal : pc::AudioSource {
  float value = 0;
  pc::Nanos from = 0;
  float sampleAt(pc::Nanos t) override { return t >= from ? value : 0.0f; }
};

std::uint8_t convert(pc::Pc& pc) {
  pc.poke(0xEEC0, 0x0000, 0x20);
  return pc.peek(0xEEC0, 0x1000);
}

TEST(BoardInput, OffsetBinaryClippedAtFullScale) {
  struct Case {
    float in;
    std::uint8_t code;
  };
  const Case cases[] = {{0.0f, 0x80}, {1.0f, 0xFF},  {-1.0f, 0x00},
                        {0.5f, 0xC0}, {-0.5f, 0x40}, {1 / 128.f, 0x81},
                        {3.0f, 0xFF}, {-3.0f, 0x00}, {std::numeric_limits<float>::quiet_NaN(), 0x80}};
  pc::Pc pc;
  StepSignal signal;
  pc.board.setAudioSource(&signal);
  for (const Case& c : cases) {
    signal.value = c.in;
    EXPECT_EQ(convert(pc), c.code) << c.in;
  }
}

// The sample is taken at the strobe: a read without a new strobe returns the same sample.
TEST(BoardInput, SampledAtTheStrobe) {
  pc::Pc pc;
  EXPECT_EQ(pc.peek(0xEEC0, 0x1000), 0x80);  // no input: silence
  EXPECT_EQ(convert(pc), 0x80);
  StepSignal signal;
  signal.value = 0.25f;
  signal.from = 1'000'000;
  pc.board.setAudioSource(&signal);
  pc.wait(999'999);
  EXPECT_EQ(convert(pc), 0x80);
  pc.wait(1);
  EXPECT_EQ(pc.peek(0xEEC0, 0x1000), 0x80);  // still the sample of the last strobe
  EXPECT_EQ(convert(pc), 0xA0);
  pc.board.setAudioSource(nullptr);
  EXPECT_EQ(convert(pc), 0x80);
}

}  // namespace
