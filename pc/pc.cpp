#include "pc/pc.h"

#include <algorithm>
#include <cstdio>

namespace pc {

Pc::Pc(const PcConfig& config)
    : video(mem, machine, config.adapter),
      videoBios(mem, machine, video, speaker, *this),
      dos(mem, machine, keyboardBios, *this, config.workDir, config.freeMemoryKb),
      config_(config) {
  dos.limitDiskSpace(config.failWritesAfterBytes);
  dos.setReadOnly(config.readOnlyWorkDir);
  installBios();
}

Pc::~Pc() = default;

void Pc::installBios() {
  // Every hardware vector first gets the BIOS's catch-all: mask the line and acknowledge it,
  // so a stray request cannot repeat forever.
  for (int irq = 0; irq < 8; ++irq) {
    const FarPtr p = installHandler("bios-unexpected-irq", [this, irq](Regs&) {
      pic.writePort(Pic::kMaskPort, static_cast<std::uint8_t>(pic.mask() | (1u << irq)));
      pic.endOfInterrupt();
    });
    machine.setVector(static_cast<std::uint8_t>(Pic::kVectorBase + irq), p);
  }
  machine.setVector(0x08, installHandler("bios-clock-tick", [this](Regs&) {
                      clockTick();
                      pic.endOfInterrupt();
                    }));
  mem.setWord(kBdaSegment, kTickCountOffset, 0);
  mem.setWord(kBdaSegment, kTickCountOffset + 2, 0);
  keyboardBios.install();
  dos.install();
  // The 18.2 Hz clock tick runs from power-on.
  tickTimer_ = machine.addTimer([this] {
    pic.raise(0);
    nextTickAt_ += kTickPeriodNs;
    machine.armTimer(tickTimer_, nextTickAt_);
  });
  machine.armTimer(tickTimer_, nextTickAt_);
}

void Pc::clockTick() {
  std::uint32_t ticks = biosTicks() + 1;
  if (ticks >= 0x1800B0) ticks = 0;  // midnight
  mem.setWord(kBdaSegment, kTickCountOffset, static_cast<std::uint16_t>(ticks));
  mem.setWord(kBdaSegment, kTickCountOffset + 2, static_cast<std::uint16_t>(ticks >> 16));
  Regs r;
  // On a hardware tick this runs before the end of interrupt: IRQ 0 is still in service, so
  // pending() holds back every line meanwhile.
  intr(0x1C, r);
}

std::uint32_t Pc::biosTicks() const {
  return static_cast<std::uint32_t>(mem.word(kBdaSegment, kTickCountOffset)) |
         (static_cast<std::uint32_t>(mem.word(kBdaSegment, kTickCountOffset + 2)) << 16);
}

std::uint8_t Pc::in(std::uint16_t port) {
  switch (port) {
    case Pic::kCommandPort:
    case Pic::kMaskPort: return pic.readPort(port);
    case Keyboard::kDataPort: return keyboard.readPort(port);
    default: return 0xFF;
  }
}

void Pc::deliverPending() {
  // A handler may unmask or acknowledge others; keep going while something is deliverable.
  for (int guard = 0; guard < 64 && machine.interruptsEnabled(); ++guard) {
    const auto irq = pic.pending();
    if (!irq) return;
    // Clearing the request before the call lets the line be raised again during the handler; that
    // request stays latched for a later pass.
    pic.acknowledge(*irq);
    machine.cli();  // the CPU enters a hardware handler with interrupts off
    Regs r;
    intr(static_cast<std::uint8_t>(Pic::kVectorBase + *irq), r);
    machine.sti();  // IRET restores the flag
  }
}

void Pc::advanceTo(Nanos t) {
  // The max keeps time from running backwards: with a limit of 5 s and now() at 6 s, t becomes 6
  // s.
  if (t > config_.maxVirtualTime) t = std::max(config_.maxVirtualTime, now());
  while (machine.runNextEventUpTo(t)) deliverInterrupts();
  machine.setTime(t);
  board.sync();
  if (host_) host_->timeAdvanced(*this);
  deliverInterrupts();
  if (now() >= config_.maxVirtualTime) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(config_.maxVirtualTime) / kNsPerSecond);
    endRun(124, std::string("the virtual-time limit of ") + seconds + " s was reached");
  }
}

void Pc::idle() {
  deliverInterrupts();
  // There is always a next event: the clock tick is never cancelled.
  advanceTo(machine.nextEventTime(now() + kTickPeriodNs));
}

void Pc::idleFor(Nanos maxNs) {
  deliverInterrupts();
  advanceTo(std::min(machine.nextEventTime(now() + maxNs), now() + maxNs));
}

void Pc::wait(Nanos ns) {
  const Nanos until = now() + ns;
  // An interrupt handler that waits inside a wait ends before the outer one: restore it.
  struct Waiting {
    Nanos& at;
    Nanos was;
    Waiting(Nanos& a, Nanos until) : at(a), was(a) { at = until; }
    ~Waiting() { at = was; }
  } waiting(waitingUntil_, until);
  deliverInterrupts();
  while (now() < until) advanceTo(std::min(machine.nextEventTime(until), until));
}

void Pc::endRun(int code, std::string reason) {
  // Set before the throw, because files closed during unwinding depend on it.
  ending_ = true;
  throw RunEnded{code, std::move(reason)};
}

}  // namespace pc
