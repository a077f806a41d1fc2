/*
 * Emulates the synthesizer board: decodes bus accesses into slot latches, timer chips, a serial
 * port and an input sample, and passes the sound to a mixer with virtual timestamps. Counter 0 of
 * chip 0 sets the period. At each boundary the latches written since the last one go to the mixer
 * as a block, the timer is armed again and the IRQ is raised, so the handler can fill the slots
 * for the next period.
 */
#include "pc/devices/board.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "pc/devices/usart8251.h"
#include "pc/devices/pit8253.h"
#include "pc/machine.h"
#include "pc/sound/mixer.h"
#include "pc/pic.h"
#include "pc/devices/speaker.h"

namespace pc {

namespace {
constexpr int kChips = 3;
constexpr int kSlots = static_cast<int>(std::tuple_size_v<Board::SlotLatches>);
constexpr std::uint32_t kChipStride = 0x400;
}  // namespace

// Holds the board's state and listens to the PC speaker, if there is one, so that its beeps reach
// the same mixer. The timer callback and the observer both point at this object, so the destructor
// withdraws both.
struct Board::Impl : SpeakerObserver {
  Impl(Machine& m, Pic& p, Speaker* s) : machine(m), pic(p), speaker(s) {
    periodTimer = machine.addTimer([this] { periodBoundary(); });
    if (speaker) speaker->setObserver(this);
  }
  ~Impl() override {
    if (speaker) speaker->setObserver(nullptr);
    machine.disarmTimer(periodTimer);
  }

  void writeTimer(int chip, int reg, std::uint8_t value);
  void periodCounterChanged(const TimerChip::Change& c);
  void periodBoundary();
  void strobeInput();
  void speakerChanged() override { mixer.speaker(machine.now(), speaker->soundingHz()); }

  Machine& machine;
  Pic& pic;
  Speaker* speaker;
  std::array<TimerChip, kChips> chips{};
  SerialPort serial;
  SlotLatches slots{};
  bool slotsFed = false;  // a slot 0..7 was written since the last period started
  std::uint8_t inputSample = 0x80;
  AudioSource* source = nullptr;
  BusTrace trace;
  Mixer mixer;

  Machine::TimerId periodTimer = 0;
  bool periodRunning = false;
  std::uint32_t activeCount = 0;   // the count of the period in progress
  // Zero means that no new count is waiting.
  std::uint32_t pendingCount = 0;  // loaded while running: the next period's count
  Nanos periodStart = 0;
};

void Board::Impl::writeTimer(int chip, int reg, std::uint8_t value) {
  const auto change = chips[chip].write(reg, value);
  // A write that completes no counter change has nothing to pass on.
  if (!change) return;
  if (chip == 0) {
    // Counters 1 and 2 of chip 0 clock the serial port, which carries no data: their counts
    // are kept as state only.
    if (change->counter == 0) periodCounterChanged(*change);
    return;
  }
  // Numbers the tone generators across chips 1 and 2: chip 2, counter 1 is (2 - 1) * 3 + 1 = 4.
  const int generator = (chip - 1) * TimerChip::kCounters + change->counter;
  if (change->stopped)
    mixer.toneStopped(generator, machine.now());
  else
    mixer.tone(generator, machine.now(), change->count);
}

// Starts, reloads or stops the period. A count loaded while a period runs waits for
// periodBoundary(), so the current period keeps its length. From rest it starts at once: a count
// of 125 puts the first boundary 125 * 6.4 us = 800 us ahead.
void Board::Impl::periodCounterChanged(const TimerChip::Change& c) {
  if (c.stopped) {
    periodRunning = false;
    pendingCount = 0;
    machine.disarmTimer(periodTimer);
    return;
  }
  if (periodRunning) {
    pendingCount = c.count;
    return;
  }
  periodRunning = true;
  activeCount = c.count;
  pendingCount = 0;
  periodStart = machine.now();
  machine.armTimer(periodTimer, periodStart + static_cast<Nanos>(activeCount) * kPeriodCountNs);
}

void Board::Impl::periodBoundary() {
  if (!periodRunning) return;
  // The boundary is worked out from the period's start, not from the clock, so a late callback
  // adds no drift. It must use the old count, before the pending one replaces it.
  const Nanos t = periodStart + static_cast<Nanos>(activeCount) * kPeriodCountNs;
  if (pendingCount != 0) {
    activeCount = pendingCount;
    pendingCount = 0;
  }
  periodStart = t;
  // The new period plays what the last handler wrote into the slots: 8 samples, count * 800 ns
  // apart (6.4 us / 8 per count). A period in which nobody wrote them (the engine has stopped)
  // gets no new block: the analogue side fades out what it holds.
  const Nanos spacingNs = static_cast<Nanos>(activeCount) * (kPeriodCountNs / SlotStream::kBlock);
  if (slotsFed) {
    slotsFed = false;
    std::array<std::int8_t, SlotStream::kBlock> block{};
    // The latches hold raw bytes; the mixer takes them as signed samples, so FFh is -1.
    for (int i = 0; i < SlotStream::kBlock; ++i) block[i] = static_cast<std::int8_t>(slots[i]);
    mixer.slotBlock(t, spacingNs, block);
  } else {
    mixer.slotsUnfed(t, spacingNs);
  }
  machine.armTimer(periodTimer, t + static_cast<Nanos>(activeCount) * kPeriodCountNs);
  // Raised after the latches were copied and the flag cleared, so what the handler writes counts
  // for the next period.
  pic.raise(kIrq);
}

// Takes one sample at the current virtual time and holds it; reads return this value until the
// next strobe.
void Board::Impl::strobeInput() {
  if (!source) {
    inputSample = 0x80;
    return;
  }
  const float x = source->sampleAt(machine.now());
  // Offset binary: 80h is silence, +-1.0 is full scale, beyond it the converter clips; the
  // nearest code, halves rounded up.
  if (!std::isfinite(x)) {
    // clamp() would let a NaN through, and converting that to a byte is undefined. Infinities also
    // read as silence here.
    inputSample = 0x80;
    return;
  }
  // 0 gives 128.5 and so 80h, 0.5 gives 192.5 and so C0h, and 1.0 gives 256.5, clipped to FFh.
  const float code = std::clamp(x * 128.0f + 128.5f, 0.0f, 255.0f);
  inputSample = static_cast<std::uint8_t>(code);
}

Board::Board(Machine& machine, Pic& pic, Speaker& speaker) : impl_(std::make_unique<Impl>(machine, pic, &speaker)) {}
// Without a speaker no observer is set, and the mixer hears the board alone.
Board::Board(Machine& machine, Pic& pic) : impl_(std::make_unique<Impl>(machine, pic, nullptr)) {}
Board::~Board() = default;

void Board::write(std::uint32_t linear, std::uint8_t value) {
  Impl& b = *impl_;
  // Traced before decoding, so writes to addresses that nothing answers show up too.
  if (b.trace) b.trace(b.machine.now(), linear, value, true);
  if (linear >= kSlotsAddress && linear < kSlotsAddress + 2 * kSlots) {
    // Slots sit at even addresses; a write to an odd one is dropped.
    if ((linear & 1) == 0) {
      const std::uint32_t i = (linear - kSlotsAddress) / 2;
      b.slots[i] = value;
      // Latches beyond the block are stored but never played, so they do not mark the period as
      // fed.
      if (i < SlotStream::kBlock) b.slotsFed = true;
    }
    return;
  }
  if (linear == kSerialAddress) {
    b.serial.write(value);
    return;
  }
  if (linear == kInputStrobeAddress) {
    b.strobeInput();
    return;
  }
  if (linear >= kTimerAddress && linear < kTimerAddress + kChips * kChipStride) {
    // Splits the address into chip and register: 406h above the base is chip 1, offset 6, register
    // 3. Odd offsets and those from 8 up are ignored.
    const std::uint32_t offset = (linear - kTimerAddress) % kChipStride;
    if (offset < 8 && (offset & 1) == 0)
      b.writeTimer(static_cast<int>((linear - kTimerAddress) / kChipStride), static_cast<int>(offset / 2), value);
  }
}

std::uint8_t Board::read(std::uint32_t linear) {
  Impl& b = *impl_;
  // Only the input sample can be read back; other addresses give FFh.
  const std::uint8_t value = linear == kInputSampleAddress ? b.inputSample : 0xFF;
  if (b.trace) b.trace(b.machine.now(), linear, value, false);
  return value;
}

void Board::setAudioSink(AudioSink* sink) { impl_->mixer.setSink(sink, impl_->machine.now()); }
void Board::setAudioSource(AudioSource* source) { impl_->source = source; }
// Renders the sound up to the present moment, so it has to follow each advance of time.
void Board::sync() { impl_->mixer.renderTo(impl_->machine.now()); }

Board::SlotLatches Board::slotLatches() const { return impl_->slots; }
void Board::putBackSlotLatches(const SlotLatches& latches) {
  impl_->slots = latches;
  // Restored latches are state, not new output: without this the next boundary could play them as
  // a fresh block.
  impl_->slotsFed = false;
}

std::uint16_t Board::periodCount() const { return static_cast<std::uint16_t>(impl_->chips[0].count(0)); }
bool Board::rtsOn() const { return impl_->serial.rtsOn(); }
std::int8_t Board::slot(int i) const { return i >= 0 && i < kSlots ? static_cast<std::int8_t>(impl_->slots[i]) : 0; }
std::uint32_t Board::toneCount(int chip, int counter) const {
  if (chip < 0 || chip >= kChips || counter < 0 || counter >= TimerChip::kCounters) return 0;
  return impl_->chips[chip].count(counter);
}
bool Board::periodRunning() const { return impl_->periodRunning; }
Nanos Board::periodNs() const {
  // Uses the count in progress, so a reload shows up only after the next boundary.
  return impl_->periodRunning ? static_cast<Nanos>(impl_->activeCount) * kPeriodCountNs : 0;
}
std::uint8_t Board::serialMode() const { return impl_->serial.mode(); }
std::uint8_t Board::serialCommand() const { return impl_->serial.command(); }
Nanos Board::slotLatencyNs() const { return impl_->mixer.slotLatencyNs(); }
void Board::setBusTrace(BusTrace trace) { impl_->trace = std::move(trace); }

}  // namespace pc
