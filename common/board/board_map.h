// Where the board and the interrupt controller are, as the access layer writes them: segments,
// offsets and the values with a fixed meaning. Every engine reaches the board only through
// pc.poke/pc.peek at these addresses and the controller through ports 20h/21h.
#pragma once

#include <cstdint>

namespace board {

// Output slots 0..7 at EA00:0000, 0002, ..., 000E; eight more words up to 001E are cleared at reset.
inline constexpr std::uint16_t kSlotSegment = 0xEA00;
inline constexpr int kSlotCount = 8;
constexpr std::uint16_t slotOffset(int slot) { return static_cast<std::uint16_t>(2 * slot); }

// Input: a strobe write (value not significant) just before the sample read, offset binary.
inline constexpr std::uint16_t kInputSegment = 0xEEC0;
inline constexpr std::uint16_t kInputStrobeOffset = 0x0000;
inline constexpr std::uint8_t kInputStrobeValue = 0x20;
inline constexpr std::uint16_t kInputSampleOffset = 0x1000;

// Serial port (8251): mode and command bytes, all to one register.
inline constexpr std::uint16_t kSerialSegment = 0xEE00;
inline constexpr std::uint16_t kSerialOffset = 0x0002;

// Timer chip k (8253) lies at EF00h + 40h*k: counters at offsets 0, 2, 4, control word at 6.
constexpr std::uint16_t timerSegment(int chip) { return static_cast<std::uint16_t>(0xEF00 + 0x40 * chip); }
constexpr std::uint16_t timerCounterOffset(int counter) { return static_cast<std::uint16_t>(2 * counter); }
inline constexpr std::uint16_t kTimerControlOffset = 0x0006;

// Interrupt controller and IRQ 7.
inline constexpr std::uint16_t kPicCommandPort = 0x20;
inline constexpr std::uint16_t kPicMaskPort = 0x21;
inline constexpr std::uint8_t kEndOfInterrupt = 0x20;
inline constexpr std::uint8_t kIrq7Vector = 0x0F;
inline constexpr std::uint8_t kIrq7MaskBit = 0x80;
// The programs' base mask: IRQ 2, 3, 4, 5 and 7 masked; clock tick, keyboard and IRQ 6 served.
inline constexpr std::uint8_t kBaseMask = 0xBC;
// Only IRQ 7 served (every engine run in wavelab, dictaphone, capture, score).
inline constexpr std::uint8_t kOnlyIrq7 = 0x7F;

}  // namespace board
