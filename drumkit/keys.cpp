// The key reader and the error sound.
#include <cstdint>

#include "common/ui/keys.h"
#include "drumkit/drumkit.h"

namespace drumkit {

namespace {

// The run-time library's generator: seed * 134775813 + 1 (mod 2^32); random(n) takes the high
// part of seed * n.
struct RandomGenerator {
  std::uint32_t seed = 0;
  std::uint32_t next(std::uint32_t n) {
    seed = seed * 134'775'813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * n) >> 32);
  }
};

}  // namespace

int readCommandKey(Drumkit& d) {
  const int code = ui::readUpperKeyCode(d.crt);
  d.extendedKey = code >= ui::kUpperExtendedKeyBase;
  d.lastKeyCode = static_cast<std::int16_t>(code);
  if (code == key::Esc) showHelpScreen(d);
  return code;
}

void errorBuzz(Drumkit& d) {
  // One hundred times: re-seed from the time of day, the loudspeaker at a random 0..9999 Hz,
  // off again. The clock tick is masked for the whole run, so the seed is taken from the
  // machine's clock at its own resolution; each tone lasts the 0.1 ms an iteration took on
  // the original machine, so the hundred of them make a 10 ms burst of noise.
  constexpr pc::Nanos kToneNs = 100 * pc::kNsPerUs;
  RandomGenerator random;
  for (int i = 0; i < 100; ++i) {
    random.seed = static_cast<std::uint32_t>(d.pc.now() / pc::kNsPerUs);
    const std::uint32_t hz = random.next(10'000);
    if (hz > 18) d.crt.sound(hz);  // 18 Hz or less does not fit the timer: stays off
    d.pc.wait(kToneNs);
    d.crt.noSound();
  }
}

}  // namespace drumkit
