/*
 * Holds the voice, symbol and figure tables and the lookups over them. A key code becomes a letter
 * through findVoiceForKey, and a letter becomes a table row through voiceOfLetter; the two agree
 * because both count rows from A. Figures store letters, so playback needs the second step alone.
 */
#include "drumkit/voices.h"

#include <cstring>

namespace drumkit {

// Row order is fixed by the letter: lookups compute the index from it and never read the letter
// field. The highest last word, 13070, gives byte 26140, inside the 26624-byte bank.
const std::array<DrumVoice, kVoiceCount> kDrumVoices{{
    {'A', " ", 214, 29, 0, 4781, Animation::Flash, 4, Symbol::Cross},
    {'B', "P{}", 148, 28, 8749, 9150, Animation::Flash, 4, Symbol::Tick},
    {'C', "FG", 58, 40, 8354, 8745, Animation::HiHat, 7, Symbol::Cross},
    {'D', "QW", 58, 40, 9154, 11738, Animation::Flash, 7, Symbol::Slash},
    {'E', "Y", 118, 28, 12377, 12668, Animation::Flash, 10, Symbol::Disc},
    {'F', "T", 102, 30, 12092, 12372, Animation::Flash, 13, Symbol::Disc},
    {'G', "R", 90, 34, 11783, 12085, Animation::Flash, 16, Symbol::Disc},
    {'H', "ZXN", 110, 54, 12734, 13070, Animation::Flash, 19, Symbol::Disc},
    {'I', "ASH", 90, 46, 7742, 8354, Animation::Flash, 22, Symbol::Disc},
    {'J', "UIO", 186, 45, 6567, 7431, Animation::Flash, 25, Symbol::Disc},
    {'K', "JKL", 210, 50, 5711, 6563, Animation::Flash, 28, Symbol::Disc},
    {'L', "M~", 222, 59, 4790, 5707, Animation::Flash, 31, Symbol::Disc},
    {'M', "EDC", 134, 59, 7436, 7735, Animation::Pedal, 34, Symbol::Disc},
}};

const DrumVoice* voiceOfLetter(char letter) {
  // The rest '*' falls outside A..M too, so a rest step gets null and triggerHit starts no sound.
  if (letter < 'A' || letter > 'M') return nullptr;
  return &kDrumVoices[static_cast<std::size_t>(letter - 'A')];
}

const SymbolPixels& symbolPixels(Symbol s) {
  static constexpr SymbolPixels kDisc{0, 3, 3, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3, 0};
  static constexpr SymbolPixels kCross{3, 0, 0, 0, 3, 0, 3, 0, 3, 0, 0, 0, 3, 0, 0, 0, 3, 0, 3, 0, 3, 0, 0, 0, 3};
  static constexpr SymbolPixels kSlash{3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3};
  static constexpr SymbolPixels kTick{3, 0, 0, 0, 3, 0, 3, 0, 0, 3, 0, 3, 0, 3, 0, 0, 0, 3, 3, 0, 0, 0, 3, 0, 0};
  switch (s) {
    case Symbol::Disc: return kDisc;
    case Symbol::Cross: return kCross;
    case Symbol::Slash: return kSlash;
    case Symbol::Tick: return kTick;
  }
  // Reached only by a value outside the four enumerators, which gets the disc.
  return kDisc;
}

KeyStrings defaultKeyStrings() {
  KeyStrings strings{};
  for (std::size_t i = 0; i < kDrumVoices.size(); ++i) strings[i] = kDrumVoices[i].keys;
  return strings;
}

void setDefaultFigures(Figures& figures) {
  struct Row {
    const char* steps;
    std::uint8_t barEnd;
  };
  // The ninth bar ends at 25, so playback skips its rests in steps 26 to 32.
  static constexpr std::array<Row, kFigureCount> kDefaults{{
      {"M*C*H*C*D*HIH*H*M*HMH*H*I*I*K***", 32},
      {"D***C**CD***C**CD***C**CD***C**C", 32},
      {"M******II*******M*M*****H*******", 32},
      {"M***E**II***F***M***GG**H*******", 32},
      {"M*B*E**II*B*F***M*M*BB**H*******", 32},
      {"M*B*B*B*C***H***M**HJ**IK***L***", 32},
      {"MMEEE***FFF*GGG*L*******A*******", 32},
      {"M*I*I*I*L*EEFFGGM*I*I*I*L*FFGGI*", 32},
      {"M***D***D***M***D***A***********", 25},
      {"M*C*H*C*D*HIH*H*M*M*H*C*A*HIH*I*", 32},
  }};
  for (std::size_t f = 0; f < figures.size(); ++f) {
    // Copies 32 characters without the terminator, so a pattern must have all 32.
    std::memcpy(figures[f].steps.data(), kDefaults[f].steps, kStepCount);
    figures[f].barEnd = kDefaults[f].barEnd;
  }
}

std::optional<char> findVoiceForKey(const KeyStrings& keyStrings, int code) {
  // Checked before the narrowing to char: 321 would otherwise become 65, 'A', and match voice I.
  if (code >= 255 || code < 0) return std::nullopt;
  const char c = static_cast<char>(code);
  for (std::size_t i = 0; i < keyStrings.size(); ++i)
    if (keyStrings[i].find(c) != std::string_view::npos) return static_cast<char>('A' + i);
  return std::nullopt;
}

}  // namespace drumkit
