// The sample output engine: its IRQ 7 handler hands eight samples per interrupt to the board's
// output slots until the stretch is spent, then masks IRQ 7 itself.
//
// Variants: count (wavelab 16-bit samples, drumkit bytes; remaining includes a 16-sample
// silent tail), phonbase (a byte count; 8 marks "silence next"), dictaphone (an end offset, no
// silent tail). The caller owns the buffer; the engine only holds a position into it and never
// writes it. Reads of up to seven samples past a stretch are intended (a block is always eight).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "pc/types.h"

namespace pc {
class Pc;
}

namespace board {

enum class OutputVariant : std::uint8_t {
  Wavelab,     // count, 16-bit samples (high byte = the byte at the odd address); masks with 80h
  Drumkit,     // count, 8-bit samples; masks by setting bit 7, other bits kept
  Phonbase,    // byte count, silence after the data
  Dictaphone,  // end offset, no silence
};

// The state shared by the foreground and OutputInterrupt. One per program; it must stay where
// it is once its handler is registered (the handler refers to it), so it is neither copied nor
// moved.
struct OutputEngine {
  OutputEngine() = default;
  OutputEngine(const OutputEngine&) = delete;
  OutputEngine& operator=(const OutputEngine&) = delete;

  OutputVariant variant = OutputVariant::Wavelab;
  pc::FarPtr position;          // next sample; only the offset advances, modulo 65,536
  std::uint16_t remaining = 0;  // samples still to hand over (count and phonbase variants)
  std::uint16_t end = 0;        // offset at which output stops (dictaphone variant)
  pc::FarPtr sampleArea;        // drumkit: the sample bank that StartOutput's offsets index
  pc::FarPtr savedVector;       // phonbase: vector 0Fh before PlayBuffer
  pc::FarPtr handler;           // OutputInterrupt's far pointer once registered (null before)
};

// The IRQ 7 handler's work for the engine's current variant.
void OutputInterrupt(pc::Pc& pc, OutputEngine& engine);
// The far pointer that stands for OutputInterrupt on this engine (registered on first use).
pc::FarPtr outputInterruptPointer(pc::Pc& pc, OutputEngine& engine);
// drumkit at start: vector 0Fh to OutputInterrupt through the DOS set-vector service.
void InstallOutputInterrupt(pc::Pc& pc, OutputEngine& engine);

// wavelab form (returns at once): period 125 (byte form), end of interrupt, mask IRQ 7, vector
// 0Fh to OutputInterrupt; then, only when exactly two markers are set and P1 <= P2:
// position = buffer + 2*P1, remaining = (P2 - P1) + 16, mask 7Fh, 80h to slot 0.
// `buffer` is the first sample of the 16-bit signal array.
void StartOutput(pc::Pc& pc, OutputEngine& engine, pc::FarPtr buffer, int markerCount, std::uint16_t P1,
                 std::uint16_t P2);

// drumkit form (returns at once): position = sampleArea + a, remaining = (b - a) + 16, both
// replaced with interrupts held off (a running sound is cut off); then bit 7 of the mask cleared.
void StartOutput(pc::Pc& pc, OutputEngine& engine, std::uint16_t a, std::uint16_t b);

// phonbase form (waits): the caller has set engine.position and engine.remaining (bytes).
// Saves vector 0Fh, InitTimerChip0 with 250 ("/e") or 125, installs OutputInterrupt, mask 3Ch;
// while remaining > 0 and no key is waiting, shows remaining right-aligned in 5 columns through
// `writeAtTopLeft` (column 1, row 1; called when the count has changed), then five blanks; a waiting key is read and
// discarded (so a key stops the output early, leaving remaining where it stopped); mask BCh; the saved vector back.
using TopLeftWriter = std::function<void(std::string_view text)>;
void PlayBuffer(pc::Pc& pc, OutputEngine& engine, bool eOption, const TopLeftWriter& writeAtTopLeft);

// dictaphone form (waits): position = buffer, end = FFF0h (65,520 bytes, 8,190 blocks); vector
// 0Fh through DOS; mask 7Fh; waits until the handler has masked IRQ 7; mask BCh. The caller
// sets the period and RTS.
void PlayBuffer(pc::Pc& pc, OutputEngine& engine, pc::FarPtr buffer);

}  // namespace board
