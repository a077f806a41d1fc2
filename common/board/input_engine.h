// The sample input engine: one sample per IRQ 7 into the caller's buffer until the requested
// length is stored. The handler works on the capture state the waiting loop holds.
#pragma once

#include <cstdint>

#include "pc/types.h"

namespace pc {
class Pc;
}

namespace board {

enum class CaptureForm : std::uint8_t {
  Byte,  // phonbase, dictaphone: input XOR 80h, one signed byte per sample
  Word,  // wavelab: 16-bit little-endian, low byte 00h, high byte input XOR 80h
};

// Shared by CaptureSamples (which only reads position/remaining while it waits) and
// CaptureInterrupt. Neither copied nor moved once its handler is registered.
struct CaptureState {
  explicit CaptureState(CaptureForm f = CaptureForm::Byte) : form(f) {}
  CaptureState(const CaptureState&) = delete;
  CaptureState& operator=(const CaptureState&) = delete;

  CaptureForm form;
  pc::FarPtr position;          // only the offset advances, modulo 65,536 (stays in its segment)
  std::uint16_t remaining = 0;  // bytes still to store
  pc::FarPtr handler;           // CaptureInterrupt's far pointer once registered
};

// Fills `length` bytes from `buffer` and returns when they are stored (no time-out, no key).
// The caller sets the period first. Saves and restores vector 0Fh (written directly, interrupts
// held off) and the mask (restored with bit 7 set); only IRQ 7 is served meanwhile.
// An odd length in word form stores ceil(length/2) whole words: one byte more than asked.
void CaptureSamples(pc::Pc& pc, CaptureState& state, pc::FarPtr buffer, std::uint16_t length);
// The IRQ 7 handler: end of interrupt; if remaining > 0, strobe, read, convert, store, advance.
void CaptureInterrupt(pc::Pc& pc, CaptureState& state);

}  // namespace board
