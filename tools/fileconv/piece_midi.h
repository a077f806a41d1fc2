// Pieces of the music editor as Standard MIDI Files and back.
//
// One MIDI tick is one time unit of the piece, and the tempo event makes a tick last as long as
// the editor's player holds a unit (tempo factor x 69 counts of 6.4 us). A note's MIDI key is the
// note it sounds: the player's note number (pitch + offset) plus 12, so pitch 22 at offset 35 is
// key 69, A 440 Hz. One track (format 0); notes of one pitch that sound together, identical ones
// too, are kept apart on separate channels (1..16 without the drum channel 10), so that any
// reader knows which note-off ends which note: a note goes to the first channel where its key is
// silent at its start. Only with more than 15 at once does a channel take a note whose earlier
// notes of the key end no later than it (each note-off then ends the earliest sounding note, as
// this tool reads them). At one tick the note-offs come first, then the note-ons in the piece's
// order.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fileconv {

struct PiecePlayback {
  int counter = 73;
  int tempo = 120;
  int pitchOffset = 35;
};

// How long one time unit plays: nothing (and a message) when the counter or tempo is 0 or the
// factor's low byte, which is what the player counts, is 0.
bool unitSeconds(const PiecePlayback& p, double& seconds, std::string& error);

struct PieceToMidi {
  std::vector<std::uint8_t> midi;
  std::vector<std::string> changes;  // what the MIDI file does not keep of this piece
  std::string error;
};
PieceToMidi pieceToMidi(std::span<const std::uint8_t> pieceFile, const PiecePlayback& p);

struct MidiToPiece {
  std::vector<std::uint8_t> piece;
  std::string summary;  // the notes kept, and those dropped counted by reason
  std::string error;
};
MidiToPiece midiToPiece(std::span<const std::uint8_t> midiFile, const PiecePlayback& p);

}  // namespace fileconv
