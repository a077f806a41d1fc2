// Writes the music editor's demo piece "demo.not": sixteen bars in C major at a beat of 12
// time units (about 127 beats a minute at the start tempo, 30 s): a plucked melody and bass on
// the two wave voices, and chords struck between the beats by two tone voices (a third and a
// fifth over the bass's root).
//
// The player gives each starting note the lowest free voice. The melody and the bass never
// rest and are inserted first, so at every start they find voices 1 and 2 (the wave voices)
// free; the chords, which rest between their strokes, get voices 3 and 4. At most four notes
// sound at once and no rest is longer than a beat.
//
// Loudness: two fresh plucks reach 0.72 of full scale and each tone voice adds 0.2 (a pair of
// square waves), so a chord struck together with a melody note would pass full scale. The
// strokes fall between the beats, where the bass never starts, and a stroke is left out where
// the melody starts a note.
#include <cstdio>
#include <fstream>
#include <vector>

#include "scorepad/notes.h"
#include "scorepad/piece_file.h"

namespace {

using scorepad::NoteArray;
using scorepad::NoteRecord;

constexpr int kEighth = 6;
constexpr int kBeat = 12;
constexpr int kBar = 4 * kBeat;
constexpr int kChordStroke = 5;

// Pitches: 1 is the lowest C (the player's note 36 at pitch offset 35); C4 is 13, C5 25.
enum Pitch : int {
  C3 = 1,
  D3 = 3,
  E3 = 5,
  F3 = 6,
  G3 = 8,
  A3 = 10,
  B3 = 12,
  C4 = 13,
  D4 = 15,
  E4 = 17,
  F4 = 18,
  G4 = 20,
  A4 = 22,
  B4 = 24,
  C5 = 25,
  D5 = 27,
  E5 = 29,
  F5 = 30,
  G5 = 32,
  A5 = 34,
  B5 = 36,
  C6 = 37,
  D6 = 39,
  E6 = 41
};

struct Chord {
  int bass;      // root in the bass octave
  int tones[2];  // third and fifth in the tone voices; with the bass's root a full chord
};
constexpr Chord kC{C3, {E4, G4}}, kAm{A3, {C4, E4}}, kF{F3, {A4, C5}}, kG{G3, {B4, D5}}, kEm{E3, {G4, B4}},
    kDm{D3, {F4, A4}};

struct MelodyNote {
  int pitch;
  int eighths;
};
struct Bar {
  Chord chord;
  std::vector<MelodyNote> melody;  // eight eighths
};

const std::vector<Bar> kPiece = {
    {kC, {{E5, 2}, {G5, 2}, {C6, 2}, {G5, 2}}},           {kAm, {{A5, 3}, {G5, 1}, {E5, 2}, {C5, 2}}},
    {kF, {{F5, 2}, {A5, 2}, {C6, 2}, {A5, 2}}},           {kG, {{B5, 2}, {A5, 2}, {G5, 4}}},
    {kC, {{E5, 1}, {F5, 1}, {G5, 2}, {C6, 2}, {E6, 2}}},  {kAm, {{D6, 2}, {C6, 2}, {A5, 4}}},
    {kF, {{C6, 1}, {A5, 1}, {F5, 2}, {A5, 2}, {C6, 2}}},  {kG, {{B5, 3}, {A5, 1}, {G5, 4}}},
    {kAm, {{C6, 2}, {B5, 1}, {A5, 1}, {E5, 2}, {A5, 2}}}, {kEm, {{G5, 2}, {E5, 2}, {B4, 2}, {E5, 2}}},
    {kF, {{F5, 2}, {A5, 2}, {C6, 3}, {A5, 1}}},           {kC, {{G5, 4}, {E5, 4}}},
    {kDm, {{D5, 2}, {F5, 2}, {A5, 2}, {D6, 2}}},          {kG, {{B5, 2}, {D6, 2}, {C6, 2}, {B5, 2}}},
    {kC, {{C6, 2}, {G5, 2}, {E5, 2}, {D5, 2}}},           {kC, {{C5, 8}}},
};

bool melodyStartsAt(int t) {
  int at = 0;
  for (const Bar& bar : kPiece)
    for (const MelodyNote& m : bar.melody) {
      if (at == t) return true;
      at += m.eighths * kEighth;
    }
  return false;
}

void add(NoteArray& a, int start, int length, int pitch) {
  scorepad::insertNote(a, NoteRecord{static_cast<std::int16_t>(start), static_cast<std::int16_t>(start + length),
                                     static_cast<std::uint8_t>(pitch), 0});
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_not OUTPUT\n");
    return 2;
  }
  NoteArray a;
  const int bars = static_cast<int>(kPiece.size());
  // Melody first, then the bass, then the chords: among notes starting together the first
  // inserted takes the lowest free voice.
  for (int b = 0; b < bars; ++b) {
    int t = b * kBar;
    for (const MelodyNote& m : kPiece[static_cast<std::size_t>(b)].melody) {
      add(a, t, m.eighths * kEighth, m.pitch);
      t += m.eighths * kEighth;
    }
  }
  for (int b = 0; b < bars; ++b) {
    const Chord& c = kPiece[static_cast<std::size_t>(b)].chord;
    if (b == bars - 1) {
      add(a, b * kBar, kBar, c.bass);
      continue;
    }
    // Root, fifth, octave, fifth.
    const int walk[4] = {c.bass, c.bass + 7, c.bass + 12, c.bass + 7};
    for (int q = 0; q < 4; ++q) add(a, b * kBar + q * kBeat, kBeat, walk[q]);
  }
  for (int b = 0; b < bars; ++b) {
    const Chord& c = kPiece[static_cast<std::size_t>(b)].chord;
    if (b == bars - 1) {
      for (int tone : c.tones) add(a, b * kBar, kBar, tone);
      continue;
    }
    // Struck on the second half of every beat where the melody starts no note.
    for (int beat = 0; beat < 4; ++beat) {
      const int t = b * kBar + beat * kBeat + kEighth;
      if (!melodyStartsAt(t))
        for (int tone : c.tones) add(a, t, kChordStroke, tone);
    }
  }
  const std::vector<std::uint8_t> bytes = scorepad::pieceFileBytes(a);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return out ? 0 : 1;
}
