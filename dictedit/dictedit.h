// dictedit: the phonetic dictionary editor. Builds dictionaries from description files (.PC7),
// lets the user hear each element through the speech driver, sets each element's pitch period,
// and saves dictionaries (.c7) the driver loads. An 80x25 text screen in colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/speech/names.h"
#include "dictedit/dictionary_model.h"
#include "pc/libraries/crt.h"

namespace pc {
class Pc;
}

namespace dictedit {

// One element being moved between files and the dictionary: a whole description image.
inline constexpr std::size_t kElementBufferBytes = 513;
// The eleven commands of rows 24 and 25, label s = 0 … 10.
inline constexpr int kLabelCount = 11;

struct Dictedit {
  explicit Dictedit(pc::Pc& machine) : pc(machine), crt(machine) {}

  pc::Pc& pc;
  pc::Crt crt;
  PhoneticDictionary dictionary;
  std::array<std::uint8_t, kElementBufferBytes> ElementBuffer{};
  std::uint16_t ElementBufferLength = 0;
  std::array<std::uint8_t, speech::kNamesFileBytes> PhonemeNames{};
  int SelectedLabel = 0;
  std::uint8_t startAttr = 0x07;  // the text colour the screen had at start
};

// Arena, screen, names file and the empty dictionary. False when the 64 KiB arena cannot be had
// ("МАЛО ПАМЯТИ" shown).
bool startUp(Dictedit& d);
// Runs the command of a key (1000 + scan code for an extended key). False after Esc and Enter.
bool handleKey(Dictedit& d, int key);
// The screen cleared, the arena given back.
void leave(Dictedit& d);

}  // namespace dictedit

int dicteditMain(pc::Pc& pc, std::span<const std::string> args);
