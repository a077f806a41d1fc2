// The thirteen voices, the keys that play them, their sample ranges, pictures and note
// symbols, and the ten figures every run starts with. Pure tables and lookups, no machine.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace drumkit {

inline constexpr int kVoiceCount = 13;
inline constexpr int kStepCount = 32;
inline constexpr int kFigureCount = 10;
inline constexpr std::uint16_t kSampleBankBytes = 26'624;
inline constexpr std::uint16_t kPictureBytes = 16'256;
inline constexpr char kRest = '*';

enum class Animation : std::uint8_t { Flash = 0, Pedal = 1, HiHat = 2 };
enum class Symbol : std::uint8_t { Disc, Cross, Slash, Tick };

struct DrumVoice {
  char letter;
  std::string_view keys;      // upper-cased characters that play it live
  int pictureX;               // pixels
  int pictureY;               // pairs of screen lines: the flash covers lines 2y..2y+19
  std::uint16_t sampleFirst;  // word indices: the sound is bank bytes 2*first .. 2*last
  std::uint16_t sampleLast;
  Animation animation;
  int symbolRow;  // top edge of the note symbol in the figure grid
  Symbol symbol;
};

// Rows A..M.
extern const std::array<DrumVoice, kVoiceCount> kDrumVoices;

// The voice of letter A..M, or nothing for any other step character.
const DrumVoice* voiceOfLetter(char letter);

// 5x5 pixel colours of a note symbol, row by row.
using SymbolPixels = std::array<std::uint8_t, 25>;
const SymbolPixels& symbolPixels(Symbol s);

// One bar of 32 steps: a voice letter or '*' per step; playback plays steps 1..barEnd.
struct Figure {
  std::array<char, kStepCount> steps{};
  std::uint8_t barEnd = kStepCount;
  char step(int k) const { return steps[static_cast<std::size_t>(k - 1)]; }
  char& step(int k) { return steps[static_cast<std::size_t>(k - 1)]; }
};
using Figures = std::array<Figure, kFigureCount>;

// The key strings the record function searches, letters A..M.
using KeyStrings = std::array<std::string_view, kVoiceCount>;
KeyStrings defaultKeyStrings();

// Fills the ten figures and their bar ends as every run starts.
void setDefaultFigures(Figures& figures);

// Key code -> voice letter: codes of 255 and above have none; otherwise the first of A..M whose
// key string holds the character.
std::optional<char> findVoiceForKey(const KeyStrings& keyStrings, int code);

}  // namespace drumkit
