// The synthesizer board as a device in upper memory: eight output slots, the input converter,
// the 8251 serial port, three 8253 timer chips (chip 0 counter 0 paces IRQ 7; chips 1 and 2
// are six square-wave tone generators), and the analogue side that turns it all into sound.
//
// Address map (linear; all accesses single bytes):
//   EA000..EA01E even   output slots 0..7, then 8 more cleared at reset
//   EE002               serial port mode/command
//   EEC00               input start-of-conversion strobe (write)
//   EFC00               input sample, offset binary (read; EEC0:1000)
//   EF000..EF006        timer chip 0 counters 0..2 and control word
//   EF400.., EF800..    timer chips 1 and 2
// Writes anywhere else in the window are ignored; reads of anything but the input sample see
// a floating bus (FFh).
//
// Timing: the timer clock is 2.5 MHz. Counter 0 of chip 0 divides it by 16 more (6.4 us per
// count) and raises IRQ 7 once per period. Loading it while stopped starts a period at once
// (the first IRQ one period later); loading it while running takes effect at the end of the
// period in progress; a control word stops it. At each period's start the board latches slots
// 0..7 and plays them through that period, evenly spaced, slot 0 first: samples written by
// one IRQ 7 handler sound in the following period. The converter samples its input at the
// strobe; the read returns that sample (80h before the first strobe and with no input).
// RTS and the serial clock counts are kept as state only: no data moves through the port.
//
// Sound (pc/mixer.h): the slot stream, the six tone generators and the loudspeaker, mixed at
// 48 kHz. The tones and the loudspeaker come out 0.33 ms after virtual time (the band-limited
// edges need 16 samples of look-ahead), the slots one period later plus the resampler's delay
// (slotLatencyNs: 3.45 ms at period 125). A period in which no slot was written plays no new
// block: the analogue side fades out what the converter holds (pc/README.md, "The board and
// its sound").
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "pc/sound/audio.h"
#include "pc/types.h"

namespace pc {

class Machine;
class Pic;
class Speaker;

class Board {
 public:
  static constexpr std::uint32_t kFirstAddress = 0xEA000;
  static constexpr std::uint32_t kEndAddress = 0xF0000;
  static constexpr std::uint32_t kSlotsAddress = 0xEA000;  // 16 slots at even addresses
  static constexpr std::uint32_t kSerialAddress = 0xEE002;
  static constexpr std::uint32_t kInputStrobeAddress = 0xEEC00;
  static constexpr std::uint32_t kInputSampleAddress = 0xEFC00;
  static constexpr std::uint32_t kTimerAddress = 0xEF000;  // chip k at + 400h * k
  static constexpr int kIrq = 7;
  // One count of the timer clock: 2.5 MHz clock / 16 = 156.25 kHz, 6.4 us.
  static constexpr Nanos kPeriodCountNs = 6'400;
  // The tone generators count the 2.5 MHz clock itself.
  static constexpr Nanos kToneClockNs = 400;

  // The loudspeaker, when given, is heard in the board's mix.
  Board(Machine& machine, Pic& pic, Speaker& speaker);
  Board(Machine& machine, Pic& pic);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  static bool decodes(std::uint32_t linear) { return linear >= kFirstAddress && linear < kEndAddress; }
  void write(std::uint32_t linear, std::uint8_t value);
  std::uint8_t read(std::uint32_t linear);

  // Front-end side. Without a sink no sound is rendered at all; a sink attached later hears
  // from then on. Changing the sink gives the old one everything up to now.
  void setAudioSink(AudioSink* sink);
  void setAudioSource(AudioSource* source);
  // Brings the analogue side up to the current virtual time (called after time advances).
  void sync();

  // The output slots' latches, 0..15, as last written. A shell keeps them when it starts a
  // program and puts them back when the program ends (host::runOnMachine): a program after it
  // that writes only some slots (the dictaphone's slot 0 at start) must not replay what this
  // one left in the others. Putting back feeds nothing: what the program wrote since the
  // period in progress began is not played either, so its sound fades out as when an engine
  // stops.
  using SlotLatches = std::array<std::uint8_t, 16>;
  SlotLatches slotLatches() const;
  void putBackSlotLatches(const SlotLatches& latches);

  // Observed state, for tests and the front ends.
  std::uint16_t periodCount() const;                     // counter 0 of chip 0 as last loaded; 0 while stopped
                                                         // (and for a count of 0: toneCount(0, 0) reads 65536)
  bool rtsOn() const;                                    // serial command bit 5
  std::int8_t slot(int i) const;                         // latched value of output slot i (0..15)
  std::uint32_t toneCount(int chip, int counter) const;  // 0 while stopped; count 0 reads 65536
  bool periodRunning() const;
  Nanos periodNs() const;  // of the period in progress; 0 while stopped
  std::uint8_t serialMode() const;
  std::uint8_t serialCommand() const;
  // The slot stream's delay through the resampler at its current rate (0 until a sink came).
  Nanos slotLatencyNs() const;

  // Every bus access, for tests: time, linear address, value, write?
  using BusTrace = std::function<void(Nanos, std::uint32_t, std::uint8_t, bool)>;
  void setBusTrace(BusTrace trace);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace pc
