/*
 * Builds the SDL events of one keystroke and queues them in order: press, optional text, release.
 */
#include "tests/support/host_events.h"

#include <cstring>

namespace support {

void pushKey(SDL_Scancode sc, std::uint16_t mod, const char* text) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    // The zeroed event supplies the terminator, so longer text is cut.
    std::strncpy(t.text.text, text, sizeof t.text.text - 1);
    SDL_PushEvent(&t);
  }
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

}  // namespace support
