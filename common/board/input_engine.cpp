/*
 * Records samples into memory by interrupt while the caller waits. CaptureSamples points the
 * vector at the handler, sets position and remaining, opens the mask and idles. Each
 * CaptureInterrupt stores one sample and counts remaining down; zero releases the wait.
 */
#include "common/board/input_engine.h"

#include "common/board/board_map.h"
#include "common/board/timer_serial.h"
#include "pc/pc.h"

namespace board {

namespace {

// The converter delivers offset binary (80h is zero); XOR 80h makes it two's complement.
constexpr std::uint8_t kOffsetBinaryFlip = 0x80;

pc::FarPtr captureInterruptPointer(pc::Pc& pc, CaptureState& state) {
  if (state.handler.isNull())
    state.handler = pc.installHandler("CaptureInterrupt", [&pc, &state](pc::Regs&) { CaptureInterrupt(pc, state); });
  return state.handler;
}

}  // namespace

void CaptureInterrupt(pc::Pc& pc, CaptureState& state) {
  EndOfInterrupt(pc);
  // Interrupts arriving after the last byte, before the mask is restored, must not store past the
  // buffer.
  if (state.remaining == 0) return;
  pc.poke(kInputSegment, kInputStrobeOffset, kInputStrobeValue);
  const auto sample = static_cast<std::uint8_t>(pc.peek(kInputSegment, kInputSampleOffset) ^ kOffsetBinaryFlip);
  if (state.form == CaptureForm::Byte) {
    pc.poke(state.position, sample);
    state.position = state.position + 1;
    state.remaining = static_cast<std::uint16_t>(state.remaining - 1);
  } else {
    // Little-endian: low byte 00h, then the sample; the word at offset FFFFh ends at 0000h.
    pc.poke(state.position, 0x00);
    pc.poke(state.position + 1, sample);
    state.position = state.position + 2;
    // With 1 byte left, subtracting 2 would wrap to 65,535 and keep the capture running; 0 ends
    // it.
    state.remaining = state.remaining >= 2 ? static_cast<std::uint16_t>(state.remaining - 2) : std::uint16_t{0};
  }
}

void CaptureSamples(pc::Pc& pc, CaptureState& state, pc::FarPtr buffer, std::uint16_t length) {
  pc.cli();
  const pc::FarPtr savedVector = pc.machine.vector(kIrq7Vector);
  pc.machine.setVector(kIrq7Vector, captureInterruptPointer(pc, state));
  pc.sti();
  state.position = buffer;
  // Set after position: while this is 0 the handler stores nothing, so it cannot use an old
  // position.
  state.remaining = length;
  const std::uint8_t savedMask = pc.in(kPicMaskPort);
  pc.out(kPicMaskPort, kOnlyIrq7);
  while (state.remaining != 0) pc.idle();
  // IRQ 7 is masked before the old vector returns.
  pc.out(kPicMaskPort, static_cast<std::uint8_t>(savedMask | kIrq7MaskBit));
  pc.cli();
  pc.machine.setVector(kIrq7Vector, savedVector);
  pc.sti();
}

}  // namespace board
