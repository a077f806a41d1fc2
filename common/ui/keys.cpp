/*
 * Each reader takes a first byte and, when it is zero, a second one. They differ only in how they
 * mark that second byte.
 */
#include "common/ui/keys.h"

#include "pc/libraries/crt.h"

namespace ui {

namespace {
std::uint8_t upCase(std::uint8_t c) { return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c; }
}  // namespace

MenuKey readCharOrScan(pc::Crt& crt) {
  MenuKey key;
  key.code = crt.readKey();
  if (key.code == 0) {
    key.extended = true;
    key.code = crt.keyPressed() ? crt.readKey() : 0;
  }
  return key;
}

int readKeyCode(pc::Crt& crt, unsigned afterKeyMs) {
  int code = crt.readKey();
  if (code == 0) code = kExtendedKeyBase + crt.readKey();
  if (afterKeyMs > 0) crt.delay(afterKeyMs);
  return code;
}

int readUpperKeyCode(pc::Crt& crt) {
  const std::uint8_t c = crt.readKey();
  // Scan codes 97 to 122 are folded like letters: 104 gives 500 + 72 = 572.
  if (c == 0) return kUpperExtendedKeyBase + upCase(crt.readKey());
  return upCase(c);
}

}  // namespace ui
