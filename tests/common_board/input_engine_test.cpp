// The input engine: lengths, forms, the wrap within the buffer's segment, the encodings, and
// the vector and mask it leaves.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/board_rig.h"
#include "common/board/input_engine.h"
#include "common/board/timer_serial.h"
#include "pc/sound/audio.h"

namespace {

using support::BoardRig;

// written() recognises a stored byte by its difference from this fill, so a captured sample equal
// to 5Ah would pass for an offset never written.
constexpr std::uint8_t kUntouched = 0x5A;

// A constant level at the input jack.
class ConstantSource : public pc::AudioSource {
 public:
  explicit ConstantSource(float v) : v_(v) {}
  // The time is ignored, so the stored value does not depend on the instant at which a sample is
  // taken.
  float sampleAt(pc::Nanos) override { return v_; }
  float v_;
};

struct CaptureRig {
  BoardRig rig;
  std::uint16_t seg = 0;
  pc::SegmentView buf;
  pc::FarPtr previousVector;
  explicit CaptureRig(std::uint8_t mask = 0xBC) {
    seg = rig.allocate(65536);
    buf = pc::SegmentView(rig.pc.mem, seg);
    // The counter is 32 bits wide because a 16-bit one would wrap to 0 before reaching 65536 and
    // the loop would never end.
    for (std::uint32_t i = 0; i < 65536; ++i) buf.setU8(static_cast<std::uint16_t>(i), kUntouched);
    board::SetUpWavelab(rig.pc);
    board::SetPeriod(rig.pc, 16);
    rig.pc.out(0x21, mask);
    previousVector = rig.pc.installHandler("previous-irq7", [](pc::Regs&) {});
    // Vector 0Fh belongs to IRQ 7. A do-nothing handler with a known address goes there so that a
    // test can tell whether the capture put the vector back.
    rig.pc.machine.setVector(0x0F, previousVector);
  }
  // Offsets (in the 64 KiB window) that the capture changed.
  std::vector<std::uint16_t> written() const {
    std::vector<std::uint16_t> out;
    for (std::uint32_t i = 0; i < 65536; ++i)
      if (buf.u8(static_cast<std::uint16_t>(i)) != kUntouched) out.push_back(static_cast<std::uint16_t>(i));
    return out;
  }
};

TEST(InputEngine, StoresTheRequestedBytesWithinTheSegmentAndRestoresVectorAndMask) {
  struct Case {
    std::string name;
    board::CaptureForm form;
    std::uint16_t start, length;
    std::uint32_t bytesStored;  // from start, wrapping at 65,536
    std::uint32_t interrupts;   // samples taken
  };
  const Case cases[] = {
      {"byte, length 0", board::CaptureForm::Byte, 512, 0, 0, 0},
      {"word, length 0", board::CaptureForm::Word, 512, 0, 0, 0},
      {"byte, 65,024 from 512", board::CaptureForm::Byte, 512, 65024, 65024, 65024},
      {"byte, wraps to offset 0", board::CaptureForm::Byte, 65530, 10, 10, 10},
      {"word, odd length stores whole words", board::CaptureForm::Word, 100, 5, 6, 3},
      {"word, even length", board::CaptureForm::Word, 100, 6, 6, 3},
      {"word, a word across the segment's end", board::CaptureForm::Word, 65535, 4, 4, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // B8h differs from the default mask in bit 2, and bit 7 (IRQ 7) is already set, so the mask
    // expected afterwards is B8h again.
    CaptureRig cap(0xB8);
    board::CaptureState state(c.form);
    const pc::Nanos t0 = cap.rig.pc.now();
    // Bus accesses made while setting up the rig lie before this mark and stay out of the count of
    // reads.
    const std::size_t mark = cap.rig.trace.size();
    board::CaptureSamples(cap.rig.pc, state, pc::FarPtr{cap.seg, c.start}, c.length);
    std::vector<std::uint16_t> expected;
    // The cast wraps at the segment's end: start 65530 with 10 bytes gives 65530..65535, then
    // 0..3. Sorting then matches the ascending order of written().
    for (std::uint32_t i = 0; i < c.bytesStored; ++i) expected.push_back(static_cast<std::uint16_t>(c.start + i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(cap.written(), expected);
    std::uint32_t reads = 0;
    for (std::size_t i = mark; i < cap.rig.trace.size(); ++i) {
      const auto& a = cap.rig.trace[i];
      if (!a.write && a.address == 0xEFC00) {
        ++reads;
        // The strobe comes just before every read.
        ASSERT_GT(i, mark);
        EXPECT_TRUE(cap.rig.trace[i - 1].write && cap.rig.trace[i - 1].address == 0xEEC00 &&
                    cap.rig.trace[i - 1].value == 0x20);
      }
    }
    EXPECT_EQ(reads, c.interrupts);
    // One sample per period of 16 counts (102.4 us).
    EXPECT_NEAR(static_cast<double>(cap.rig.pc.now() - t0), c.interrupts * 102'400.0, 102'400.0);
    // An odd word length must also end at exactly 0: length 5 takes three samples and stores 6
    // bytes, one more than requested.
    EXPECT_EQ(state.remaining, 0);
    EXPECT_EQ(cap.rig.pc.in(0x21), 0xB8 | 0x80);
    EXPECT_EQ(cap.rig.pc.machine.vector(0x0F), cap.previousVector);
  }
}

// The conversion amounts to subtracting 80h modulo 256: 80h becomes 00h, 00h becomes 80h (-128)
// and FFh becomes 7Fh (+127).
TEST(InputEngine, ConvertsOffsetBinaryToSignedSamples) {
  struct Case {
    float level;        // at the input jack
    std::uint8_t byte;  // stored in byte form; word form stores byte:00h
  };
  // The converter reads 80h at silence, 00h at full negative, FFh at full positive.
  const Case cases[] = {{0.0f, 0x00}, {-2.0f, 0x80}, {2.0f, 0x7F}};
  for (const Case& c : cases) {
    for (const auto form : {board::CaptureForm::Byte, board::CaptureForm::Word}) {
      SCOPED_TRACE(std::to_string(c.level) + (form == board::CaptureForm::Byte ? " byte" : " word"));
      CaptureRig cap;
      ConstantSource source(c.level);
      cap.rig.pc.board.setAudioSource(&source);
      board::CaptureState state(form);
      board::CaptureSamples(cap.rig.pc, state, pc::FarPtr{cap.seg, 0}, 8);
      // The source is declared after the rig and so destroyed before it; detaching it here keeps
      // the board from holding a pointer to a dead object.
      cap.rig.pc.board.setAudioSource(nullptr);
      for (std::uint16_t i = 0; i < 8; ++i) {
        // Words lie low byte first, so the 8 bytes hold four samples, each with 00h at the even
        // offset and the converted byte at the odd one.
        if (form == board::CaptureForm::Byte)
          EXPECT_EQ(cap.buf.u8(i), c.byte);
        else
          EXPECT_EQ(cap.buf.u8(i), i % 2 ? c.byte : 0x00);
      }
    }
  }
}

}  // namespace
