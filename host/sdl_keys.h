// What the host's keys mean to the PC: SDL key events turned into BIOS keystrokes (scan code
// and character), the few keys the front end keeps for itself, and the keyboard's typematic
// repeat. Pure decisions, no SDL calls, so they are tested without a display.
//
// A printable key is not decided at key-down: the host's layout tells what it types in the
// text event that follows (that is how Cyrillic arrives from a Russian host layout). The
// key-down gives a fallback from the US layout for the case that no text event comes.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/devices/keys.h"
#include "pc/types.h"

namespace host {

struct KeyDown {
  enum class Kind {
    Ignore,            // a modifier alone, or a combination the BIOS has no code for
    Deliver,           // `key` goes to the PC now
    AwaitText,         // printable: the text event decides; `key` if none comes
    ToggleLayout,      // F12: Russian letters on the Latin keys, for hosts without that layout
    ToggleFullscreen,  // Alt+Enter
    PrintScreen,       // saves a picture of the screen
    Pause,             // holds the machine until the next key
  };
  Kind kind = Kind::Ignore;
  pc::Key key{};
};

// The key that toggles the Russian layout. F12 is not seen by the programs: the BIOS keyboard
// read they use (int 16h function 0) drops F11 and F12.
inline constexpr SDL_Scancode kLayoutToggleKey = SDL_SCANCODE_F12;

// Decides a key going down with modifier state `mod` (SDL's KMOD_* bits). With `russian`
// on, the fallback of a letter key is the letter of the Russian layout.
KeyDown translateKeyDown(SDL_Scancode scancode, std::uint16_t mod, bool russian);

// The keystroke a text event types, given the key-down it follows (if any): the character
// the host layout produced, in CP866, on the key that types it on the PC. With `russian` on,
// Latin letters become the Russian letters of the same keys. nullopt when the text has no
// CP866 keystroke (then the key-down's fallback is used).
std::optional<pc::Key> translateText(std::string_view utf8, bool russian);

// The PC keyboard's typematic repeat: the key held last repeats after 500 ms, 10.9 times a
// second (the power-on setting). Runs on virtual time, so a held key repeats the same way
// however fast the host's callbacks come. Only one key repeats, the one pressed last; releasing
// another key does not stop it.
class Typematic {
 public:
  static constexpr pc::Nanos kDelayNs = 500 * pc::kNsPerMs;
  static constexpr pc::Nanos kPeriodNs = 91'743'119;  // 1 s / 10.9

  void press(SDL_Scancode scancode, pc::Key key, pc::Nanos now);
  void release(SDL_Scancode scancode);
  void releaseAll() { held_ = SDL_SCANCODE_UNKNOWN; }
  bool holding() const { return held_ != SDL_SCANCODE_UNKNOWN; }
  // One repeat if one is due at `now`. Repeats the keyboard could not send meanwhile (no
  // callback came) are skipped, as a key held while nobody listens sends only the newest.
  std::optional<pc::Key> due(pc::Nanos now);

 private:
  SDL_Scancode held_ = SDL_SCANCODE_UNKNOWN;
  pc::Key key_{};
  pc::Nanos next_ = 0;
};

}  // namespace host
