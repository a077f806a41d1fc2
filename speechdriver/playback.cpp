// Handing an assembled phrase to the board: eight samples per IRQ 7 at period 125 through the
// driver's own output engine (phonbase's handler, so the slots are those of phonbase's playback
// of the same stretch), then silent slots, then IRQ 7 masked by the handler itself. The caller's
// vector 0Fh and interrupt mask are saved first and put back after; IRQ 7 is unmasked beside
// whatever the caller had enabled, so its clock tick and keyboard go on being served and keys
// typed meanwhile wait in the BIOS buffer.
#include "common/board/board_map.h"
#include "common/board/timer_serial.h"
#include "pc/pc.h"
#include "speechdriver/speech_driver.h"

namespace speechdriver {

namespace {

// Puts the caller's vector, mask and interrupt flag back however the wait ends (a run ended
// from outside unwinds through it).
class CallerInterrupts {
 public:
  explicit CallerInterrupts(pc::Pc& pc)
      : pc_(pc),
        vector_(pc.dos.getVector(board::kIrq7Vector)),
        mask_(pc.in(board::kPicMaskPort)),
        interruptsOn_(pc.machine.interruptsEnabled()) {}
  ~CallerInterrupts() {
    pc_.cli();
    pc_.out(board::kPicMaskPort, mask_);
    pc_.dos.setVector(board::kIrq7Vector, vector_);
    if (interruptsOn_) pc_.sti();
  }
  CallerInterrupts(const CallerInterrupts&) = delete;
  CallerInterrupts& operator=(const CallerInterrupts&) = delete;
  std::uint8_t mask() const { return mask_; }

 private:
  pc::Pc& pc_;
  pc::FarPtr vector_;
  std::uint8_t mask_;
  bool interruptsOn_;
};

}  // namespace

void SpeechDriver::play(std::uint16_t count) {
  if (count == 0) return;
  const CallerInterrupts caller(pc_);
  // Counter 0 alone, in word form: the serial clocks on counters 1 and 2 stay as they were.
  board::SetTimerCounter(pc_, 0, 0, kOutputPeriod);
  engine_.variant = board::OutputVariant::Phonbase;
  engine_.position = buffer_.at(kPlayStart);
  engine_.remaining = count;
  pc_.dos.setVector(board::kIrq7Vector, board::outputInterruptPointer(pc_, engine_));
  pc_.out(board::kPicMaskPort, static_cast<std::uint8_t>(caller.mask() & ~board::kIrq7MaskBit));
  // Called with interrupts off the wait could never end: the driver lets them in while it waits.
  pc_.sti();
  while ((pc_.in(board::kPicMaskPort)&board::kIrq7MaskBit) == 0) pc_.idle();
}

}  // namespace speechdriver
