// The player's command stream built from the note array, and the tempo factor.
#pragma once

#include <cstdint>
#include <vector>

#include "scorepad/notes.h"

namespace scorepad {

// The longest stream 2,048 notes give: five bytes a note, a wait before each of up to 4,096
// event times, at most 129 more waits for gaps over 255 units in a piece of 32,767 units, and
// the end byte (18,691 bytes).
inline constexpr std::uint16_t kStreamAreaBytes = 20000;

// Events in time order; before each new time a wait (00h, units). A start takes the lowest
// free voice (voice 5 when none is free): voice, 01h, pitch + offset (low byte). A stop: voice,
// 00h. A voice stopping when a note starts comes first; of several stopping together the
// highest-numbered first. FFh at the end. Voices 1-2 are the wave voices, 3-5 the tone voices.
std::vector<std::uint8_t> buildCommandStream(const NoteArray& a, int pitchOffset);

// Player ticks per time unit: 781,250 / counter / tempo to the nearest integer (halves away
// from zero), its low 16 bits when it does not fit. Counter and tempo are not 0.
std::uint16_t tempoFactor(int counter, int tempo);

}  // namespace scorepad
