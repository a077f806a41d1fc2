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
#pragma once

#include <cstdint>
#include <functional>

#include "pc/audio.h"
#include "pc/types.h"

namespace pc {

class Machine;
class Pic;

class Board {
 public:
  static constexpr std::uint32_t kFirstAddress = 0xEA000;
  static constexpr std::uint32_t kEndAddress = 0xF0000;
  static constexpr int kIrq = 7;
  // One count of the timer clock: 2.5 MHz clock / 16 = 156.25 kHz, 6.4 us.
  static constexpr Nanos kPeriodCountNs = 6'400;

  Board(Machine& machine, Pic& pic);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  static bool decodes(std::uint32_t linear) { return linear >= kFirstAddress && linear < kEndAddress; }
  void write(std::uint32_t linear, std::uint8_t value);
  std::uint8_t read(std::uint32_t linear);

  // Front-end side.
  void setAudioSink(AudioSink* sink);
  void setAudioSource(AudioSource* source);
  // Brings the analogue side up to the current virtual time (called after time advances).
  void sync();

  // Observed state, for tests and the front ends.
  std::uint16_t periodCount() const;   // counter 0 of chip 0; 0 while stopped
  bool rtsOn() const;                  // serial command bit 5
  std::int8_t slot(int i) const;       // latched value of output slot i (0..7)
  std::uint32_t toneCount(int chip, int counter) const;  // 0 while stopped; count 0 reads 65536

  // Every bus access, for tests: time, linear address, value, write?
  using BusTrace = std::function<void(Nanos, std::uint32_t, std::uint8_t, bool)>;
  void setBusTrace(BusTrace trace);

  struct Impl;

 private:
  Impl* impl_;
};

}  // namespace pc
