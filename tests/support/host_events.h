// Host input as the window sees it: SDL key events pushed onto its queue, for tests and benchmarks.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace support {

// One key press and release; `text`, when given, follows the press as the host layout's
// text-input event (a Russian layout types "ж" on the semicolon key).
void pushKey(SDL_Scancode sc, std::uint16_t mod = 0, const char* text = nullptr);

}  // namespace support
