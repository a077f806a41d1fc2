// The stand-in PC: every device and service behind one object, the bus and port map, and the
// yield points where virtual time passes and interrupts are delivered.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/bios/keyboard_bios.h"
#include "pc/bios/video_bios.h"
#include "pc/devices/board.h"
#include "pc/devices/keyboard_controller.h"
#include "pc/devices/speaker.h"
#include "pc/display/video.h"
#include "pc/dos/dos.h"
#include "pc/machine.h"
#include "pc/memory.h"
#include "pc/pic.h"
#include "pc/types.h"
#include "pc/yield.h"

namespace pc {

class Pc;

// The front end behind the machine (headless or the window). All calls come from the
// program's thread at yield points; any of them may throw RunEnded to end the run.
class Host {
 public:
  virtual ~Host() = default;
  // Virtual time has advanced: pace against the audio clock, pump window events, present.
  virtual void timeAdvanced(Pc& pc) = 0;
  // The program looks at the keyboard: the moment to hand it the next key, if any is due.
  virtual void keyboardPolled(Pc& pc) = 0;
  // The program looked at the keyboard and found nothing to read.
  virtual void keyboardEmpty(Pc& pc) = 0;
  // A program started on the machine by another (the launcher's choice) runs now, and ended: the
  // window names the program that runs.
  virtual void programStarted(std::string_view /*name*/) {}
  virtual void programEnded() {}
  // A program ended with a nonzero exit code of its own (its message is on the screen): the
  // window keeps showing it until a key, so that it does not vanish unread.
  virtual void programFailed(int /*exitCode*/) {}
};

struct PcConfig {
  std::filesystem::path workDir = ".";
  std::uint32_t freeMemoryKb = 560;
  Adapter adapter = Adapter::Cga;
  Nanos maxVirtualTime = 3600 * kNsPerSecond;
  bool speechDriver = true;
  // Fault injection for tests: every write fails once this many bytes have been written in the
  // run (a disk filling up), and a read-only work folder refuses every create and write open.
  std::optional<std::uint64_t> failWritesAfterBytes;
  bool readOnlyWorkDir = false;
};

class Pc final : public YieldPoints {
 public:
  // BIOS data area: the clock tick count.
  static constexpr std::uint16_t kTickCountOffset = 0x006C;
  // 1,193,182 Hz / 65,536 = 18.2065 Hz.
  static constexpr Nanos kTickPeriodNs = 54'925'493;
  // A keyboard test takes this long: a loop that polls the keys moves time on.
  static constexpr Nanos kKeyPollNs = KeyboardBios::kKeyPollNs;

  explicit Pc(const PcConfig& config = {});
  ~Pc();
  Pc(const Pc&) = delete;
  Pc& operator=(const Pc&) = delete;

  const PcConfig& config() const { return config_; }

  // Devices and services, each given the parts it uses (construction order matters: later
  // ones use earlier ones, and the handlers' far pointers follow the order they register in).
  Memory mem;
  Machine machine{mem};
  Pic pic;
  Speaker speaker{machine};
  Board board{machine, pic, speaker};
  Keyboard keyboard{pic};
  KeyboardBios keyboardBios{mem, machine, pic, speaker, keyboard, *this};
  Video video;
  VideoBios videoBios;
  Dos dos;

  void setHost(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  // The memory bus: RAM, or a device register where one is decoded.
  std::uint8_t peek(std::uint16_t seg, std::uint16_t off) { return peek(FarPtr{seg, off}); }
  void poke(std::uint16_t seg, std::uint16_t off, std::uint8_t v) { poke(FarPtr{seg, off}, v); }
  // Inline: the board's handlers make several accesses per interrupt.
  std::uint8_t peek(FarPtr p) {
    const std::uint32_t a = p.linear();
    return Board::decodes(a) ? board.read(a) : mem.at(a);
  }
  void poke(FarPtr p, std::uint8_t v) {
    const std::uint32_t a = p.linear();
    if (Board::decodes(a)) {
      board.write(a, v);
      return;
    }
    if (a >= 0xF0000) return;  // ROM
    mem.at(a) = v;
  }

  // I/O ports: 20h/21h interrupt controller, 60h keyboard; others read FFh and ignore writes.
  std::uint8_t in(std::uint16_t port);
  void out(std::uint16_t port, std::uint8_t v) {
    if (port == Pic::kCommandPort || port == Pic::kMaskPort) pic.writePort(port, v);
  }

  void cli() { machine.cli(); }
  void sti() { machine.sti(); }

  // Yield points (pc/yield.h).
  void idle() override;
  void idleFor(Nanos maxNs) override;
  void wait(Nanos ns) override;
  // While wait() runs: the virtual time it waits for (the program does nothing until then but
  // serve interrupts); -1 otherwise.
  Nanos waitingUntil() const { return waitingUntil_; }
  Nanos now() const { return machine.now(); }

  // Keyboard BIOS (int 16h functions 1 and 0); both are yield points.
  bool keyAvailable() { return keyboardBios.keyAvailable(); }
  Key readKey() { return keyboardBios.readKey(); }
  // True while readKey() waits: the program can do nothing until a key comes.
  bool blockedOnKey() const { return keyboardBios.blockedOnKey(); }

  // Software interrupt through the vector table.
  void intr(std::uint8_t n, Regs& r) { machine.callVector(n, r); }
  FarPtr installHandler(std::string name, Machine::InterruptHandler fn) {
    return machine.registerHandler(std::move(name), std::move(fn));
  }

  std::uint32_t biosTicks() const;

  // Set once the run is being ended from outside: closing files then abandons new contents.
  bool ending() const override { return ending_; }
  // Ends the run from outside: marks it ending and throws RunEnded.
  [[noreturn]] void endRun(int code, std::string reason);

  // Delivers every interrupt the controller and the interrupt flag allow now.
  void deliverInterrupts() override {
    if (machine.interruptsEnabled() && pic.pending()) deliverPending();
  }
  // The front end is told of keyboard polls.
  void keyboardPolled() override {
    if (host_) host_->keyboardPolled(*this);
  }
  void keyboardEmpty() override {
    if (host_) host_->keyboardEmpty(*this);
  }

 private:
  void advanceTo(Nanos t);
  void deliverPending();
  void clockTick();
  void installBios();

  PcConfig config_;
  Host* host_ = nullptr;
  bool ending_ = false;
  Nanos waitingUntil_ = -1;
  Nanos nextTickAt_ = kTickPeriodNs;
  Machine::TimerId tickTimer_ = 0;
};

}  // namespace pc
