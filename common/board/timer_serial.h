// Programming the board's timers and serial port, byte for byte, and the set-up each program
// performs at start and around a run.
//
// Timer control words (8253, mode 3, binary): byte form 16h/56h/96h for counters 0/1/2 (one count
// byte, every later byte a new count), word form 36h/76h/B6h (low byte, then high byte).
// Counters 1 and 2 of chip 0 clock the serial port: divisor x baud-rate factor = 80, i.e. 5 with
// mode CEh (factor 16) and 80 with mode CDh (factor 1).
#pragma once

#include <cstdint>

namespace pc {
class Pc;
}

namespace board {

// 8251 mode and command bytes in use.
inline constexpr std::uint8_t kSerialModeFactor16 = 0xCE;  // async, x16, 8 data bits, no parity, 2 stop
inline constexpr std::uint8_t kSerialModeFactor1 = 0xCD;   // the same with factor 1
inline constexpr std::uint8_t kSerialRtsOn = 0x25;         // RTS, receiver and transmitter enabled
inline constexpr std::uint8_t kSerialRtsOff = 0x05;        // receiver and transmitter enabled
inline constexpr std::uint8_t kSerialScoreCommand = 0x31;  // RTS, error reset, transmitter enabled

// Period counts (one count = 6.4 us): input 16 or 31, output 125, 128 or 250, score 69.
struct PeriodPair {
  std::uint16_t input;
  std::uint16_t output;
};
inline constexpr PeriodPair kDefaultPeriods{16, 125};    // wavelab, phonbase, dictaphone at start
inline constexpr PeriodPair kHalfRatePeriods{31, 250};   // phonbase "/e", dictaphone Alt+E
inline constexpr PeriodPair kEqualRatePeriods{16, 128};  // dictaphone Alt+P: 8 x 16 = 128

// The order in which a program's InitTimerChip0 loads the counts after the three byte-form
// control words 16h, 56h, 96h.
enum class Chip0Order {
  Wavelab,   // 5 to counter 1, 5 to counter 2; counter 0 is left to each run (stopped until then)
  Drumkit,   // the period to counter 0, then 5 to counters 1 and 2
  Phonbase,  // the period to counter 0, then 5 to counter 2, then 5 to counter 1
};

// Timer chip 0 in byte form. `periodCount` is unused in the wavelab order.
void InitTimerChip0(pc::Pc& pc, Chip0Order order, std::uint8_t periodCount);
// The byte-form period write (wavelab): one byte to counter 0 of chip 0, no control word.
void SetPeriod(pc::Pc& pc, std::uint8_t periodCount);
// Word form: control word (counter << 6) | 36h to chip's control register, then low, high byte.
void SetTimerCounter(pc::Pc& pc, int chip, int counter, std::uint16_t count);
// 82h, 82h, 40h (reset from any state), then the mode byte and the command byte.
void InitSerialPort(pc::Pc& pc, std::uint8_t mode, std::uint8_t command);
// One command byte (RTS on 25h / off 05h).
void SetSerialCommand(pc::Pc& pc, std::uint8_t command);
// Control words 36h, 76h, B6h to timer chips 1 and 2 with no counts: the six tone generators stop.
void StopToneGenerators(pc::Pc& pc);
// phonbase: InitTimerChip0 (phonbase order) with the period; serial CEh, 25h; 100 ms; slots
// EA00:0000..000E to 00h; 100 ms; EA00:0010..001E to 00h. Takes 200 ms of virtual time.
void ResetBoard(pc::Pc& pc, std::uint8_t periodCount);

// Sends the non-specific end of interrupt (20h to port 20h).
void EndOfInterrupt(pc::Pc& pc);

// ---- The set-up of each program, in the order performed ----

// wavelab at start: mask BCh; InitTimerChip0 (wavelab order); serial CEh, 25h.
void SetUpWavelab(pc::Pc& pc);
// phonbase at start: StopToneGenerators first (before graphics), later SetUpPhonbase, which is
// ResetBoard with the output period (250 with "/e", else 125). Before each capture:
// phonbaseRunTimer with phonbasePeriods(eOption).input; PlayBuffer sets the output period itself.
PeriodPair phonbasePeriods(bool eOption);
void SetUpPhonbase(pc::Pc& pc, bool eOption);
// Before a phonbase output or capture: InitTimerChip0 (phonbase order) with the run's period.
void phonbaseRunTimer(pc::Pc& pc, std::uint8_t periodCount);
// drumkit at start: InitTimerChip0 (drumkit order, period 125); serial CEh, 25h; end of
// interrupt. The program then masks IRQ 0 itself and installs the output vector.
void SetUpDrumkit(pc::Pc& pc);
// scorepad: nothing at start; PlayScore programs the timers itself.
// dictaphone at start: mask BCh; SetTimerCounter (0,0,250), (0,1,80), (0,2,80), then all six
// tone counters to 2; serial CDh, 05h.
void SetUpDictaphone(pc::Pc& pc);
// dictaphone around a run: SetTimerCounter (0, 0, period) and SetSerialCommand 25h before,
// SetSerialCommand 05h after (the program calls them between its screen writes).

}  // namespace board
