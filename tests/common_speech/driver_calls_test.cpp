// The driver's calls as a recording driver on A8h sees them, and presence by the offset word.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "common/speech/driver_calls.h"
#include "pc/pc.h"

namespace {

// Each entry is a copy of the registers as the driver received them, taken before the answer
// overwrites AX.
struct Recorder {
  std::vector<pc::Regs> calls;
  std::uint16_t answer = 0x1234;
};

void installRecorder(pc::Pc& pc, Recorder& rec) {
  // The handler holds the recorder by reference, so the recorder must be alive whenever the vector
  // is called.
  const pc::FarPtr handler = pc.installHandler("recording driver", [&rec](pc::Regs& r) {
    rec.calls.push_back(r);
    r.ax = rec.answer;
  });
  pc.machine.setVector(speech::kDriverVector, handler);
}

TEST(DriverCalls, EachCallCarriesItsRegistersAndReturnsAx) {
  pc::Pc pc;
  Recorder rec;
  installRecorder(pc, rec);
  ASSERT_TRUE(speech::driverPresent(pc));

  EXPECT_EQ(speech::SpeakPhrase(pc, 7), 0x1234);
  EXPECT_EQ(speech::SpeakText(pc, pc::FarPtr{0x2000, 0x0105}, 11), 0x1234);
  // A changed answer shows that AX is passed back from each call, zero included.
  rec.answer = 0;
  EXPECT_EQ(speech::LoadDictionary(pc, pc::FarPtr{0x3000, 0x0010}), 0);

  ASSERT_EQ(rec.calls.size(), 3u);
  // AH selects the function, 0 to 2, with AL zero; far pointers travel in ES:BX and the text
  // length in CX.
  EXPECT_EQ(rec.calls[0].ax, 0x0000);
  EXPECT_EQ(rec.calls[0].bx, 7);
  EXPECT_EQ(rec.calls[1].ax, 0x0100);
  EXPECT_EQ(rec.calls[1].es, 0x2000);
  EXPECT_EQ(rec.calls[1].bx, 0x0105);
  EXPECT_EQ(rec.calls[1].cx, 11);
  EXPECT_EQ(rec.calls[2].ax, 0x0200);
  EXPECT_EQ(rec.calls[2].es, 0x3000);
  EXPECT_EQ(rec.calls[2].bx, 0x0010);
}

TEST(DriverCalls, PresenceIsTheOffsetWordAlone) {
  pc::PcConfig cfg;
  cfg.speechDriver = false;
  pc::Pc pc(cfg);
  EXPECT_FALSE(speech::driverPresent(pc));
  // Vector A8h sits at A8h * 4 = 2A0h: offset word first, segment word at 2A2h.
  pc.mem.setWord(0, 0x02A0, 0x0000);
  pc.mem.setWord(0, 0x02A2, 0xF000);  // a segment without an offset still counts as absent
  EXPECT_FALSE(speech::driverPresent(pc));
  pc.mem.setWord(0, 0x02A0, 0x0001);
  pc.mem.setWord(0, 0x02A2, 0x0000);
  EXPECT_TRUE(speech::driverPresent(pc));
}

}  // namespace
