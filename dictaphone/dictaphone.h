// dictaphone: records 65,520 bytes from the board's input and plays them back, at one of
// three rate pairs, on an 80x25 text screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/board/input_engine.h"
#include "common/board/output_engine.h"
#include "pc/libraries/crt.h"
#include "pc/types.h"

namespace pc {
class Pc;
}

namespace dictaphone {

// 65,520 bytes = 8,190 output blocks of eight; 4,095 paragraphs.
inline constexpr std::uint16_t kSoundBufferBytes = 65520;

// Key codes: the character, or 1000 + scan code for an extended key.
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyF1 = 1000 + 0x3B;
inline constexpr int kKeyF2 = 1000 + 0x3C;
inline constexpr int kKeyAltE = 1000 + 18;
inline constexpr int kKeyAltP = 1000 + 25;

struct Dictaphone {
  explicit Dictaphone(pc::Pc& machine) : pc(machine), crt(machine) {}

  pc::Pc& pc;
  pc::Crt crt;
  pc::FarPtr SoundBuffer;          // signed 8-bit samples, allocated once at start
  std::uint16_t InputPeriod = 16;  // period counts: 16 and 125 at start
  std::uint16_t OutputPeriod = 125;
  board::CaptureState capture{board::CaptureForm::Byte};
  board::OutputEngine output;
};

// Reads a key as the program codes it and waits 10 ms.
int readKeyCode(Dictaphone& d);
// Board set-up, buffer, title and work window. False (with a message shown) when the
// buffer cannot be allocated.
bool startUp(Dictaphone& d);
// The three boxes in the cleared work window.
void drawMenu(Dictaphone& d);
// F1 and F2: one run each, not to be interrupted.
void recordSignal(Dictaphone& d);
void playSignal(Dictaphone& d);
// Esc: the whole screen cleared, the cursor back, RTS off, the buffer released.
void leave(Dictaphone& d);
// Alt+E / Alt+P and the start values.
void selectRates(Dictaphone& d, int key);

}  // namespace dictaphone

int dictaphoneMain(pc::Pc& pc, std::span<const std::string> args);
