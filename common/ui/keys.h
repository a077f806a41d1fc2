// The three key codings the programs read keys in. Each reader takes one key through the
// text-screen library, whose readKey gives 0 for an extended key and its scan code next.
#pragma once

#include <cstdint>

namespace pc {
class Crt;
}

namespace ui {

// A plain character, or an extended key's scan code (the workbench's and the music editor's
// coding, where a plain character with the same code acts the same).
struct MenuKey {
  bool extended = false;
  std::uint8_t code = 0;
};

// Character or scan code. After the zero of an extended key the scan code is read when one is
// waiting (the library always holds it, so it always is).
MenuKey readCharOrScan(pc::Crt& crt);

// 1000 plus the scan code for an extended key, else the character code. `afterKeyMs` is a pause
// after every key (the dictaphone waits 10 ms); 0 for none.
int readKeyCode(pc::Crt& crt, unsigned afterKeyMs = 0);
inline constexpr int kExtendedKeyBase = 1000;

// 500 plus the upper-cased scan code for an extended key, else the upper-cased character (only
// a..z are changed). Every code from 500 on is an extended key.
int readUpperKeyCode(pc::Crt& crt);
inline constexpr int kUpperExtendedKeyBase = 500;

}  // namespace ui
