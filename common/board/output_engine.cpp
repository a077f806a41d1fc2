#include "common/board/output_engine.h"

#include <cstdio>

#include "common/board/board_map.h"
#include "common/board/timer_serial.h"
#include "pc/pc.h"

namespace board {

namespace {

// A count-variant stretch carries 16 extra samples: the two silent blocks that end it.
constexpr std::uint16_t kSilentTail = 16;
constexpr std::uint16_t kDictaphoneEnd = 0xFFF0;  // 65,520 bytes = 8,190 blocks of 8
constexpr std::uint8_t kPhonbasePlayMask = 0x3C;  // IRQ 0, 1, 6 and 7 served: a key can stop it
// wavelab's handler masks IRQ 7 by writing 80h: IRQ 0..6 come back enabled, not the base BCh.
constexpr std::uint8_t kWavelabEndMask = 0x80;

void setMaskBit7(pc::Pc& pc) { pc.out(kPicMaskPort, static_cast<std::uint8_t>(pc.in(kPicMaskPort) | kIrq7MaskBit)); }

void writeSilentSlots(pc::Pc& pc) {
  for (int i = 0; i < kSlotCount; ++i) pc.poke(kSlotSegment, slotOffset(i), 0x00);
}

// phonbase writes sixteen zero bytes, EA00:0000..000F, the odd addresses included.
void writeSixteenZeroBytes(pc::Pc& pc) {
  for (std::uint16_t off = 0; off < 16; ++off) pc.poke(kSlotSegment, off, 0x00);
}

// Eight samples from `position` to slots 0..7; the position's offset advances (and wraps).
void copyBlock(pc::Pc& pc, pc::FarPtr& position, int bytesPerSample) {
  for (int i = 0; i < kSlotCount; ++i) {
    // A 16-bit sample contributes its high byte: the byte at the odd address.
    const std::uint8_t v = pc.peek(position + static_cast<std::uint16_t>(bytesPerSample - 1));
    pc.poke(kSlotSegment, slotOffset(i), v);
    position = position + static_cast<std::uint16_t>(bytesPerSample);
  }
}

void countVariant(pc::Pc& pc, OutputEngine& e, int bytesPerSample) {
  if (e.remaining > kSilentTail) {
    copyBlock(pc, e.position, bytesPerSample);
    e.remaining = static_cast<std::uint16_t>(e.remaining - kSlotCount);
    return;
  }
  writeSilentSlots(pc);
  const std::uint16_t before = e.remaining;
  e.remaining = static_cast<std::uint16_t>(e.remaining - kSlotCount);
  if (before <= kSlotCount) {
    if (e.variant == OutputVariant::Wavelab)
      pc.out(kPicMaskPort, kWavelabEndMask);
    else
      setMaskBit7(pc);
  }
}

void phonbaseVariant(pc::Pc& pc, OutputEngine& e) {
  if (e.remaining == 8) {
    writeSixteenZeroBytes(pc);
    e.remaining = 0;
  } else if (e.remaining == 0) {
    writeSixteenZeroBytes(pc);
    setMaskBit7(pc);
  } else {
    copyBlock(pc, e.position, 1);
    // Fewer than 16 left: the rest (1..7 bytes past this block, or 8) is dropped; silence next.
    e.remaining = e.remaining < 16 ? 8 : static_cast<std::uint16_t>(e.remaining - 8);
  }
}

void dictaphoneVariant(pc::Pc& pc, OutputEngine& e) {
  copyBlock(pc, e.position, 1);
  if (e.position.off >= e.end) setMaskBit7(pc);
}

}  // namespace

void OutputInterrupt(pc::Pc& pc, OutputEngine& engine) {
  switch (engine.variant) {
    case OutputVariant::Wavelab: countVariant(pc, engine, 2); break;
    case OutputVariant::Drumkit: countVariant(pc, engine, 1); break;
    case OutputVariant::Phonbase: phonbaseVariant(pc, engine); break;
    case OutputVariant::Dictaphone: dictaphoneVariant(pc, engine); break;
  }
  EndOfInterrupt(pc);
}

pc::FarPtr outputInterruptPointer(pc::Pc& pc, OutputEngine& engine) {
  if (engine.handler.isNull())
    engine.handler = pc.installHandler("OutputInterrupt", [&pc, &engine](pc::Regs&) { OutputInterrupt(pc, engine); });
  return engine.handler;
}

void InstallOutputInterrupt(pc::Pc& pc, OutputEngine& engine) {
  pc.dos.setVector(kIrq7Vector, outputInterruptPointer(pc, engine));
}

void StartOutput(pc::Pc& pc, OutputEngine& engine, pc::FarPtr buffer, int markerCount, std::uint16_t P1,
                 std::uint16_t P2) {
  engine.variant = OutputVariant::Wavelab;
  // 125 counts of 6.4 us: 10,000 samples a second.
  SetPeriod(pc, 125);
  EndOfInterrupt(pc);
  setMaskBit7(pc);
  pc.dos.setVector(kIrq7Vector, outputInterruptPointer(pc, engine));
  if (markerCount != 2 || P1 > P2) return;
  engine.position = buffer + static_cast<std::uint16_t>(2 * P1);
  engine.remaining = static_cast<std::uint16_t>(P2 - P1 + kSilentTail);
  pc.out(kPicMaskPort, kOnlyIrq7);
  pc.poke(kSlotSegment, slotOffset(0), 0x80);
}

void StartOutput(pc::Pc& pc, OutputEngine& engine, std::uint16_t a, std::uint16_t b) {
  // A sound in progress is replaced: the handler must never see a new position with an old count.
  pc.cli();
  engine.variant = OutputVariant::Drumkit;
  engine.position = engine.sampleArea + a;
  engine.remaining = static_cast<std::uint16_t>(b - a + kSilentTail);
  pc.sti();
  pc.out(kPicMaskPort, static_cast<std::uint8_t>(pc.in(kPicMaskPort) & ~kIrq7MaskBit));
}

void PlayBuffer(pc::Pc& pc, OutputEngine& engine, bool eOption, const TopLeftWriter& writeAtTopLeft) {
  engine.variant = OutputVariant::Phonbase;
  engine.savedVector = pc.dos.getVector(kIrq7Vector);
  InitTimerChip0(pc, Chip0Order::Phonbase, static_cast<std::uint8_t>(phonbasePeriods(eOption).output));
  pc.dos.setVector(kIrq7Vector, outputInterruptPointer(pc, engine));
  pc.out(kPicMaskPort, kPhonbasePlayMask);
  // The count changes once a block (eight samples) while the loop looks at the keyboard many
  // times: the field is formatted and written only when it has something new to show.
  char field[8];
  std::uint32_t shown = 0x10000;  // no count yet
  while (engine.remaining > 0 && !pc.keyAvailable()) {
    if (engine.remaining == shown) continue;
    shown = engine.remaining;
    const int n = std::snprintf(field, sizeof field, "%5u", static_cast<unsigned>(shown));
    writeAtTopLeft(std::string_view(field, static_cast<std::size_t>(n)));
  }
  writeAtTopLeft("     ");
  // The key that stopped the output (an extended key is one BIOS entry: both codes) is dropped.
  if (pc.keyAvailable()) pc.readKey();
  pc.out(kPicMaskPort, kBaseMask);
  pc.dos.setVector(kIrq7Vector, engine.savedVector);
}

void PlayBuffer(pc::Pc& pc, OutputEngine& engine, pc::FarPtr buffer) {
  engine.variant = OutputVariant::Dictaphone;
  engine.position = buffer;
  engine.end = kDictaphoneEnd;
  pc.dos.setVector(kIrq7Vector, outputInterruptPointer(pc, engine));
  pc.out(kPicMaskPort, kOnlyIrq7);
  while ((pc.in(kPicMaskPort)&kIrq7MaskBit) == 0) pc.idle();
  pc.out(kPicMaskPort, kBaseMask);
}

}  // namespace board
