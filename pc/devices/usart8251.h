// The board's 8251 serial port, decoded as far as the programs use it: after a reset the
// first byte is the mode, later bytes are commands; command bit 6 resets the port and bit 5
// drives RTS. No program sends or receives data, so there is no data path.
#pragma once

#include <cstdint>

namespace pc {

class SerialPort {
 public:
  static constexpr std::uint8_t kInternalReset = 0x40;
  static constexpr std::uint8_t kRts = 0x20;

  void write(std::uint8_t value);

  bool rtsOn() const { return (command_ & kRts) != 0; }
  std::uint8_t mode() const { return mode_; }
  std::uint8_t command() const { return command_; }

 private:
  enum class Expect : std::uint8_t { Mode, SyncChar1, SyncChar2, Command };
  Expect expect_ = Expect::Mode;  // the state after power-on
  std::uint8_t mode_ = 0;
  std::uint8_t command_ = 0;
};

}  // namespace pc
