#include "common/board/score_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/board/board_map.h"
#include "common/board/timer_serial.h"
#include "pc/pc.h"

namespace board {

const std::array<std::uint16_t, kNoteCount> kStepTable = {
    0x000B, 0x000C, 0x000D, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015,  // 0
    0x0017, 0x0018, 0x001A, 0x001B, 0x001C, 0x001E, 0x0020, 0x0022, 0x0024, 0x0026, 0x0028, 0x002B,  // 12
    0x002D, 0x0030, 0x0033, 0x0036, 0x0039, 0x003C, 0x0040, 0x0044, 0x0048, 0x004C, 0x0050, 0x0055,  // 24
    0x005A, 0x005F, 0x0065, 0x006B, 0x0072, 0x0078, 0x007F, 0x0087, 0x008F, 0x0098, 0x00A1, 0x00AA,  // 36
    0x00B4, 0x00BF, 0x00CA, 0x00D6, 0x00E3, 0x00F1, 0x00FF, 0x010E, 0x011E, 0x012F, 0x0141, 0x0154,  // 48
    0x0168, 0x017E, 0x0195, 0x01AD, 0x01C6, 0x01E1, 0x01FE, 0x021C, 0x023C, 0x025E, 0x0282, 0x02A8,  // 60
    0x02D1, 0x02FC, 0x0329, 0x0359, 0x038C, 0x03C2, 0x03FC, 0x0438, 0x0478, 0x04BC, 0x0504, 0x0551,  // 72
    0x05A2, 0x05F8, 0x0652, 0x06B3, 0x0719, 0x0785, 0x07F7, 0x0870, 0x08F1, 0x0979, 0x0A09, 0x0AA2,  // 84
    0x0B44, 0x0BEF, 0x0CA5, 0x0D65, 0x0E31, 0x0F09, 0x0FEE, 0x10E0, 0x11E1, 0x12F2, 0x1412, 0x1543,  // 96
};

const std::array<std::uint16_t, kNoteCount>& divisorTable() {
  static const std::array<std::uint16_t, kNoteCount> table = [] {
    std::array<std::uint16_t, kNoteCount> t{};
    // Notes 0..14 would need counts above 65,535: they get 0, the counter's longest period.
    for (int k = 15; k < kNoteCount; ++k) {
      const double hz = 440.0 * std::pow(2.0, (k - 57) / 12.0);
      t[static_cast<std::size_t>(k)] = static_cast<std::uint16_t>(std::lround(2'500'000.0 / hz));
    }
    return t;
  }();
  return table;
}

namespace {

constexpr std::uint8_t kAllMasked = 0xFF;
// Period 69: 2,264 interrupts (ticks) a second, 18,116 samples; serial clocks 80 with mode CDh
// (factor 1).
constexpr std::uint16_t kScorePeriod = 69;
constexpr std::uint16_t kSerialClockFactor1 = 80;
constexpr std::uint16_t kSilentToneCount = 2;
// The end check comes once per interrupt and four steps may pass it: a voice ends this many
// bytes (plus one step's whole part) before the wave's end.
constexpr std::uint16_t kEndMargin = 66;
constexpr std::uint16_t kWaveTail = 32;  // a voice turned off plays the wave's last 32 samples
constexpr std::uint16_t kUnitStep = 0x0100;
constexpr std::int16_t kEndTicks = 32;

constexpr std::uint8_t kWaitCommand = 0x00;
constexpr std::uint8_t kWave1Command = 0x01;
constexpr std::uint8_t kWave2Command = 0x02;
constexpr std::uint8_t kTone1Command = 0x03;
constexpr std::uint8_t kTone3Command = 0x05;

pc::FarPtr scoreInterruptPointer(pc::Pc& pc, ScorePlayer& player) {
  if (player.handler.isNull())
    player.handler = pc.installHandler("ScoreInterrupt", [&pc, &player](pc::Regs&) { ScoreInterrupt(pc, player); });
  return player.handler;
}

// Control words 36h, 76h, B6h first, then each counter's count, low byte then high byte.
void programChip(pc::Pc& pc, int chip, const std::array<std::uint16_t, 3>& counts) {
  for (int counter = 0; counter < 3; ++counter)
    pc.poke(timerSegment(chip), kTimerControlOffset, static_cast<std::uint8_t>((counter << 6) | 0x36));
  for (int counter = 0; counter < 3; ++counter) {
    const std::uint16_t count = counts[static_cast<std::size_t>(counter)];
    pc.poke(timerSegment(chip), timerCounterOffset(counter), static_cast<std::uint8_t>(count));
    pc.poke(timerSegment(chip), timerCounterOffset(counter), static_cast<std::uint8_t>(count >> 8));
  }
}

void writeToneCount(pc::Pc& pc, int chip, int counter, std::uint16_t count) {
  pc.poke(timerSegment(chip), timerCounterOffset(counter), static_cast<std::uint8_t>(count));
  pc.poke(timerSegment(chip), timerCounterOffset(counter), static_cast<std::uint8_t>(count >> 8));
}

// Four samples of one wave voice into the slots `firstSlot`, +2, +4, +6 (8-bit phase fraction).
void advanceVoice(pc::Pc& pc, std::uint16_t segment, WaveVoice& v, int firstSlot, std::uint8_t& fraction) {
  if (v.Position >= v.End) return;
  std::uint16_t position = v.Position;
  const auto whole = static_cast<std::uint8_t>(v.Step >> 8);
  const auto stepFraction = static_cast<std::uint8_t>(v.Step);
  for (int i = 0; i < 4; ++i) {
    pc.poke(kSlotSegment, slotOffset(firstSlot + 2 * i), pc.peek(segment, position));
    const unsigned sum = fraction + stepFraction;
    fraction = static_cast<std::uint8_t>(sum);
    position = static_cast<std::uint16_t>(position + whole + (sum >> 8));
  }
  v.Position = position;
}

}  // namespace

void ScoreInterrupt(pc::Pc& pc, ScorePlayer& player) {
  pc.poke(kSlotSegment, slotOffset(0), 0x00);
  auto fraction1 = static_cast<std::uint8_t>(player.PhaseFractions);
  auto fraction2 = static_cast<std::uint8_t>(player.PhaseFractions >> 8);
  advanceVoice(pc, player.waveSegment, player.Voice[0], 0, fraction1);
  advanceVoice(pc, player.waveSegment, player.Voice[1], 1, fraction2);
  player.PhaseFractions = static_cast<std::uint16_t>(fraction1 | (fraction2 << 8));
  player.TickCounter = static_cast<std::int16_t>(player.TickCounter - 1);
  EndOfInterrupt(pc);
}

void PlayScore(pc::Pc& pc, ScorePlayer& player, std::uint16_t tempo, std::uint16_t /*ignored*/, std::uint16_t waveStart,
               std::uint16_t waveEnd, pc::FarPtr stream) {
  // 1. Mask saved; vector written directly (not saved, not restored); state zeroed.
  const std::uint8_t savedMask = pc.in(kPicMaskPort);
  pc.machine.setVector(kIrq7Vector, scoreInterruptPointer(pc, player));
  player.PhaseFractions = 0;
  player.Voice = {};
  player.TickCounter = 0;
  player.waveSegment = stream.seg;

  // 2. Timers and serial port.
  programChip(pc, 0, {kScorePeriod, kSerialClockFactor1, kSerialClockFactor1});
  programChip(pc, 1, {kSilentToneCount, kSilentToneCount, kSilentToneCount});
  programChip(pc, 2, {kSilentToneCount, kSilentToneCount, kSilentToneCount});
  InitSerialPort(pc, kSerialModeFactor1, kSerialScoreCommand);

  // 3. Only IRQ 7 from here to the end.
  pc.out(kPicMaskPort, kOnlyIrq7);

  // The tick counter is a signed word. A wait that would carry it past 32,767 (n x tempo can
  // reach 65,025) would turn negative and be skipped; instead the excess is kept here and
  // fed to the counter in pieces before the next voice command, so a long rest lasts as long
  // as written. The end command overrides the counter, and drops the excess with it.
  std::int32_t excessTicks = 0;
  const auto waitForTicks = [&] {
    while (player.TickCounter > 0) pc.idle();
    while (excessTicks > 0) {
      const std::int32_t piece = std::min<std::int32_t>(excessTicks, std::numeric_limits<std::int16_t>::max());
      // The counter is 0 or below here, so the sum stays within the word.
      player.TickCounter = static_cast<std::int16_t>(player.TickCounter + piece);
      excessTicks -= piece;
      while (player.TickCounter > 0) pc.idle();
    }
  };
  const auto tempoByte = static_cast<std::uint8_t>(tempo);
  const auto noteIndex = [](std::uint8_t k) {
    // Notes run 0..107; a higher number (not written by the editor) takes the top note rather
    // than reading past the tables.
    return static_cast<std::size_t>(std::min<int>(k, kNoteCount - 1));
  };
  const pc::SegmentView bytes(pc.mem, stream.seg);
  std::uint16_t at = stream.off;
  const auto next = [&] { return bytes.u8(at++); };

  for (;;) {
    const std::uint8_t command = next();
    if (command == kWaitCommand) {
      const auto product = static_cast<std::uint16_t>(next() * tempoByte);
      // While an excess is kept the counter holds 32,767 (no interrupt has run since).
      const std::int32_t total = player.TickCounter + static_cast<std::int32_t>(product) + excessTicks;
      if (total > std::numeric_limits<std::int16_t>::max()) {
        player.TickCounter = std::numeric_limits<std::int16_t>::max();
        excessTicks = total - std::numeric_limits<std::int16_t>::max();
      } else {
        player.TickCounter = static_cast<std::int16_t>(total);
      }
    } else if (command == kWave1Command || command == kWave2Command) {
      const std::uint8_t f = next();
      WaveVoice v;
      if (f != 0) {
        v.Step = kStepTable[noteIndex(next())];
        v.Position = waveStart;
        v.End = static_cast<std::uint16_t>(waveEnd - kEndMargin - (v.Step >> 8) - 1);
      } else {
        v.Step = kUnitStep;
        v.End = waveEnd;
        v.Position = static_cast<std::uint16_t>(waveEnd - kWaveTail);
      }
      waitForTicks();
      // The handler must never see a voice half rewritten.
      pc.out(kPicMaskPort, kAllMasked);
      player.Voice[command - kWave1Command] = v;
      pc.out(kPicMaskPort, kOnlyIrq7);
    } else if (command >= kTone1Command && command <= kTone3Command) {
      const std::uint8_t f = next();
      const int counter = command - kTone1Command;
      std::uint16_t count = kSilentToneCount;
      std::uint16_t detune = 0;
      if (f != 0) {
        count = divisorTable()[noteIndex(next())];
        detune = 1;  // chip 2 one count longer: the pair beats slowly against chip 1
      }
      waitForTicks();
      writeToneCount(pc, 1, counter, count);
      writeToneCount(pc, 2, counter, static_cast<std::uint16_t>(count + detune));
    } else {
      // 80h..FFh ends the piece. 06h..7Fh are never written; they end it too rather than
      // letting the player walk through memory.
      break;
    }
  }
  player.TickCounter = kEndTicks;
  while (player.TickCounter > 0) pc.idle();
  pc.out(kPicMaskPort, static_cast<std::uint8_t>(savedMask | kIrq7MaskBit));
}

}  // namespace board
