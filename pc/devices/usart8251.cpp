#include "pc/devices/usart8251.h"

namespace pc {

void SerialPort::write(std::uint8_t value) {
  switch (expect_) {
    case Expect::Mode:
      mode_ = value;
      // Bits 1-0 = 00: synchronous, one sync character (bit 7 set) or two follow the mode.
      if ((value & 3) == 0)
        expect_ = (value & 0x80) ? Expect::SyncChar2 : Expect::SyncChar1;
      else
        expect_ = Expect::Command;
      return;
    case Expect::SyncChar1: expect_ = Expect::SyncChar2; return;
    case Expect::SyncChar2: expect_ = Expect::Command; return;
    case Expect::Command:
      if (value & kInternalReset) {
        // The reset drops the command lines as well: RTS goes off until the next command.
        command_ = 0;
        expect_ = Expect::Mode;
        return;
      }
      command_ = value;
      return;
  }
}

}  // namespace pc
