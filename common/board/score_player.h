// The two-voice score player: two wave-table voices computed in the IRQ 7 handler at period
// 69, three square-wave tone voices (detuned pairs on timer chips 1 and 2), driven by a
// command stream until its end.
//
// Stream (bytes): 00h n = wait n units (ticks += n x tempo); 01h/02h 00h = wave voice off,
// 01h/02h f k = on at note k; 03h/04h/05h 00h = tone voice off, f k = on at note k;
// 80h..FFh = end of piece.
#pragma once

#include <array>
#include <cstdint>

#include "pc/types.h"

namespace pc {
class Pc;
}

namespace board {

inline constexpr int kNoteCount = 108;
// Wave step per note, 8.8 fixed point (close to 11.264 x 2^(k/12)).
extern const std::array<std::uint16_t, kNoteCount> kStepTable;
// Tone generator count per note: 0 (65,536) for notes 0..14, else round(2.5 MHz / f(k)) with
// f(57) = 440 Hz; 5682 at note 57, 316 at note 107.
const std::array<std::uint16_t, kNoteCount>& divisorTable();

struct WaveVoice {
  std::uint16_t Step = 0;      // 8.8: high byte whole samples, low byte fraction
  std::uint16_t End = 0;       // the voice plays while Position < End
  std::uint16_t Position = 0;  // offset of the next sample in the stream's segment
};

// The player's eight words, shared by PlayScore and ScoreInterrupt. Neither copied nor moved
// once its handler is registered.
struct ScorePlayer {
  ScorePlayer() = default;
  ScorePlayer(const ScorePlayer&) = delete;
  ScorePlayer& operator=(const ScorePlayer&) = delete;

  std::uint16_t PhaseFractions = 0;  // low byte wave voice 1, high byte wave voice 2
  std::array<WaveVoice, 2> Voice{};
  std::int16_t TickCounter = 0;   // signed; the handler decrements it every interrupt
  std::uint16_t waveSegment = 0;  // the segment of the stream and the wave
  pc::FarPtr handler;             // ScoreInterrupt's far pointer once registered
};

// Plays the whole piece and returns at its end with IRQ 7 masked and the other mask bits as
// before. `tempo`: ticks per wait unit (low byte used); `ignored` is not looked at; the wave
// lies at waveStart..waveEnd in the stream's segment.
void PlayScore(pc::Pc& pc, ScorePlayer& player, std::uint16_t tempo, std::uint16_t ignored, std::uint16_t waveStart,
               std::uint16_t waveEnd, pc::FarPtr stream);
// The IRQ 7 handler: slot 0 cleared, four samples of each sounding wave voice, tick counter - 1.
void ScoreInterrupt(pc::Pc& pc, ScorePlayer& player);

}  // namespace board
