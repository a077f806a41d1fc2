#include "tests/support/fixture_programs.h"

#include <cmath>
#include <numbers>

#include "common/board/board_layer.h"
#include "pc/pc.h"

namespace support {

namespace {

constexpr std::uint16_t kBurstSamples = 1000;  // 100 ms at 10,000 samples a second

// Sets the board up as a drum machine does and fills a sample bank with the burst.
void setUp(pc::Pc& pc, board::OutputEngine& engine) {
  const auto bank = pc.dos.allocate(static_cast<std::uint16_t>((kBurstSamples + 15) / 16 + 1));
  engine.sampleArea = pc::FarPtr{bank.value, 0};
  for (std::uint16_t i = 0; i < kBurstSamples + 8; ++i) {
    const double t = i / 10'000.0;
    const double v = i < kBurstSamples ? 100.0 * std::exp(-t * 30.0) * std::sin(2 * std::numbers::pi * 1000.0 * t) : 0;
    pc.mem.at((engine.sampleArea + i).linear()) = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(v)));
  }
  pc.out(board::kPicMaskPort, board::kBaseMask);
  board::InitTimerChip0(pc, board::Chip0Order::Drumkit, 125);
  board::InitSerialPort(pc, board::kSerialModeFactor16, board::kSerialRtsOn);
  board::InstallOutputInterrupt(pc, engine);
}

}  // namespace

int drumMain(pc::Pc& pc, std::span<const std::string>) {
  board::OutputEngine engine;
  setUp(pc, engine);
  for (;;) {
    const pc::Key k = pc.readKey();
    if (k.ch == 0x1B) return 0;
    board::StartOutput(pc, engine, 0, kBurstSamples);
  }
}

int waitForKeysMain(pc::Pc& pc, std::span<const std::string>) {
  for (;;)
    if (pc.readKey().ch == 0x1B) return 0;
}

int waitForKeysGraphicsMain(pc::Pc& pc, std::span<const std::string> args) {
  pc.videoBios.setMode(6);
  // A frame and a diagonal, straight into video memory (even lines from 0000h, odd from 2000h).
  for (int y = 0; y < 200; ++y) {
    const auto line = static_cast<std::uint16_t>((y % 2) * 0x2000 + (y / 2) * 80);
    pc.poke(0xB800, line, 0x80);
    pc.poke(0xB800, static_cast<std::uint16_t>(line + 79), 0x01);
    pc.poke(0xB800, static_cast<std::uint16_t>(line + y * 3 / 8 % 80), 0xFF);
  }
  return waitForKeysMain(pc, args);
}

int playbackMain(pc::Pc& pc, std::span<const std::string> args) {
  const double seconds = args.empty() ? 60.0 : std::stod(args[0]);
  board::OutputEngine engine;
  setUp(pc, engine);
  const pc::Nanos until = pc.now() + static_cast<pc::Nanos>(seconds * pc::kNsPerSecond);
  for (std::uint8_t n = 0; pc.now() < until; ++n) {
    // A line of the text screen changes with every burst, so that the window draws ten
    // times a second while it plays.
    for (std::uint16_t col = 0; col < 80; ++col)
      pc.poke(0xB800, static_cast<std::uint16_t>((12 * 80 + col) * 2), static_cast<std::uint8_t>('0' + (n + col) % 10));
    board::StartOutput(pc, engine, 0, kBurstSamples);
    while (engine.remaining > 0 && pc.now() < until) pc.idle();
  }
  return 0;
}

}  // namespace support
