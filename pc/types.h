// Basic types of the stand-in PC: virtual time, real-mode addresses, the register set of a
// software interrupt, and the two ways a program run ends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pc {

// Virtual time in nanoseconds since the machine was switched on.
using Nanos = std::int64_t;
inline constexpr Nanos kNsPerUs = 1'000;
inline constexpr Nanos kNsPerMs = 1'000'000;
inline constexpr Nanos kNsPerSecond = 1'000'000'000;

// A real-mode address. Only the offset moves when a program steps through a buffer, so a
// pointer stays inside its segment's 64 KiB window.
struct FarPtr {
  std::uint16_t seg = 0;
  std::uint16_t off = 0;
  constexpr std::uint32_t linear() const { return ((static_cast<std::uint32_t>(seg) << 4) + off) & 0xFFFFFu; }
  constexpr FarPtr operator+(std::uint16_t delta) const { return {seg, static_cast<std::uint16_t>(off + delta)}; }
  constexpr bool isNull() const { return seg == 0 && off == 0; }
  friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

// Register set handed to a software interrupt and back.
struct Regs {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
  std::uint16_t flags = 0;
  static constexpr std::uint16_t kCarry = 0x0001;
  static constexpr std::uint16_t kZero = 0x0040;

  std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
  std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
  std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  std::uint8_t cl() const { return static_cast<std::uint8_t>(cx); }
  std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
  std::uint8_t dl() const { return static_cast<std::uint8_t>(dx); }
  std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
  void setAl(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
  bool carry() const { return (flags & kCarry) != 0; }
  void setCarry(bool on) { flags = static_cast<std::uint16_t>(on ? (flags | kCarry) : (flags & ~kCarry)); }
  bool zero() const { return (flags & kZero) != 0; }
  void setZero(bool on) { flags = static_cast<std::uint16_t>(on ? (flags | kZero) : (flags & ~kZero)); }
};

// Thrown by DOS function 4Ch: the program ends with this code. Caught by the program runner.
struct ProgramExit {
  int code;
};

// Thrown from a yield point when the run is ended from outside: the window was closed, the key
// script is spent while the program waits for a key, or the virtual-time limit was reached.
// Unwinding closes the program's files (a file being replaced keeps its old contents).
struct RunEnded {
  int code;
  std::string reason;
};

}  // namespace pc
