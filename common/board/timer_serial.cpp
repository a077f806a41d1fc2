/*
 * Turns counts, modes and commands into the byte sequences the board's 8253 timers and 8251 serial
 * port expect, written with pc.poke; the interrupt controller is reached with pc.out instead.
 * InitTimerChip0, SetTimerCounter and InitSerialPort are the building blocks, which ResetBoard and
 * the set-up functions string together in a fixed order. No state is kept here, so a caller must
 * know whether counter 0 was last put in byte or word form before it changes the period.
 */
#include "common/board/timer_serial.h"

#include "common/board/board_map.h"
#include "pc/pc.h"

namespace board {

namespace {

constexpr std::uint8_t kByteFormControl[3] = {0x16, 0x56, 0x96};
constexpr std::uint8_t kWordFormControl = 0x36;  // | counter << 6: 36h, 76h, B6h
// Serial clock divisor with mode CEh (factor 16): 5 x 16 = 80.
constexpr std::uint8_t kSerialClockFactor16 = 5;
// 100 ms settling time after the serial reset and after the first slot clear.
constexpr pc::Nanos kResetSettleNs = 100 * pc::kNsPerMs;

void writeTimer(pc::Pc& pc, int chip, std::uint16_t offset, std::uint8_t v) { pc.poke(timerSegment(chip), offset, v); }

}  // namespace

void InitTimerChip0(pc::Pc& pc, Chip0Order order, std::uint8_t periodCount) {
  // A mode 3 counter stands still between its control word and its first count, so all three stop
  // here and restart in the order of the case below. In the Wavelab case counter 0 gets no count
  // and stays stopped until SetPeriod loads one.
  for (const std::uint8_t control : kByteFormControl) writeTimer(pc, 0, kTimerControlOffset, control);
  switch (order) {
    case Chip0Order::Wavelab:
      writeTimer(pc, 0, timerCounterOffset(1), kSerialClockFactor16);
      writeTimer(pc, 0, timerCounterOffset(2), kSerialClockFactor16);
      break;
    case Chip0Order::Drumkit:
      writeTimer(pc, 0, timerCounterOffset(0), periodCount);
      writeTimer(pc, 0, timerCounterOffset(1), kSerialClockFactor16);
      writeTimer(pc, 0, timerCounterOffset(2), kSerialClockFactor16);
      break;
    case Chip0Order::Phonbase:
      writeTimer(pc, 0, timerCounterOffset(0), periodCount);
      writeTimer(pc, 0, timerCounterOffset(2), kSerialClockFactor16);
      writeTimer(pc, 0, timerCounterOffset(1), kSerialClockFactor16);
      break;
  }
}

// Needs counter 0 in byte form, as InitTimerChip0 leaves it; after SetTimerCounter the chip would
// take this byte as the low half of a count and wait for the high one.
void SetPeriod(pc::Pc& pc, std::uint8_t periodCount) { writeTimer(pc, 0, timerCounterOffset(0), periodCount); }

void SetTimerCounter(pc::Pc& pc, int chip, int counter, std::uint16_t count) {
  // The control word tells the chip to expect two bytes, low first: counter 2 with count 80 sends
  // B6h, 50h, 00h.
  writeTimer(pc, chip, kTimerControlOffset, static_cast<std::uint8_t>((counter << 6) | kWordFormControl));
  writeTimer(pc, chip, timerCounterOffset(counter), static_cast<std::uint8_t>(count));
  writeTimer(pc, chip, timerCounterOffset(counter), static_cast<std::uint8_t>(count >> 8));
}

void InitSerialPort(pc::Pc& pc, std::uint8_t mode, std::uint8_t command) {
  // Two 82h and the internal reset 40h bring the 8251 to mode-expecting from any state.
  for (const std::uint8_t v : {std::uint8_t{0x82}, std::uint8_t{0x82}, std::uint8_t{0x40}, mode, command})
    pc.poke(kSerialSegment, kSerialOffset, v);
}

void SetSerialCommand(pc::Pc& pc, std::uint8_t command) { pc.poke(kSerialSegment, kSerialOffset, command); }

void StopToneGenerators(pc::Pc& pc) {
  for (int chip = 1; chip <= 2; ++chip)
    for (int counter = 0; counter < 3; ++counter)
      writeTimer(pc, chip, kTimerControlOffset, static_cast<std::uint8_t>((counter << 6) | kWordFormControl));
}

void ResetBoard(pc::Pc& pc, std::uint8_t periodCount) {
  InitTimerChip0(pc, Chip0Order::Phonbase, periodCount);
  InitSerialPort(pc, kSerialModeFactor16, kSerialRtsOn);
  pc.wait(kResetSettleNs);
  // Slots lie at even offsets, so each of the two passes clears eight.
  for (std::uint16_t off = 0x00; off <= 0x0E; off += 2) pc.poke(kSlotSegment, off, 0x00);
  pc.wait(kResetSettleNs);
  for (std::uint16_t off = 0x10; off <= 0x1E; off += 2) pc.poke(kSlotSegment, off, 0x00);
}

void EndOfInterrupt(pc::Pc& pc) { pc.out(kPicCommandPort, kEndOfInterrupt); }

void SetUpWavelab(pc::Pc& pc) {
  // IRQ 7 is masked before the timer is touched.
  pc.out(kPicMaskPort, kBaseMask);
  InitTimerChip0(pc, Chip0Order::Wavelab, 0);
  InitSerialPort(pc, kSerialModeFactor16, kSerialRtsOn);
}

PeriodPair phonbasePeriods(bool eOption) { return eOption ? kHalfRatePeriods : kDefaultPeriods; }

void SetUpPhonbase(pc::Pc& pc, bool eOption) {
  ResetBoard(pc, static_cast<std::uint8_t>(phonbasePeriods(eOption).output));
}

void phonbaseRunTimer(pc::Pc& pc, std::uint8_t periodCount) { InitTimerChip0(pc, Chip0Order::Phonbase, periodCount); }

void SetUpDrumkit(pc::Pc& pc) {
  // 125 counts of 6.4 us: 10,000 interrupts a second.
  InitTimerChip0(pc, Chip0Order::Drumkit, 125);
  InitSerialPort(pc, kSerialModeFactor16, kSerialRtsOn);
  EndOfInterrupt(pc);
}

void SetUpDictaphone(pc::Pc& pc) {
  pc.out(kPicMaskPort, kBaseMask);
  // Serial clocks 80 with mode CDh (factor 1); count 2 silences a tone generator.
  SetTimerCounter(pc, 0, 0, 250);
  SetTimerCounter(pc, 0, 1, 80);
  SetTimerCounter(pc, 0, 2, 80);
  for (int chip = 1; chip <= 2; ++chip)
    for (int counter = 0; counter < 3; ++counter) SetTimerCounter(pc, chip, counter, 2);
  InitSerialPort(pc, kSerialModeFactor1, kSerialRtsOff);
}

}  // namespace board
