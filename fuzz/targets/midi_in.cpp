// A MIDI file as fileconv reads it into a piece; whatever piece comes out must go to MIDI and
// back to the same bytes.
#include <cstdlib>

#include "tools/fileconv/piece_midi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fileconv::PiecePlayback defaults;
  const fileconv::MidiToPiece piece = fileconv::midiToPiece({data, size}, defaults);
  if (!piece.error.empty()) return 0;
  const fileconv::PieceToMidi midi = fileconv::pieceToMidi(piece.piece, defaults);
  if (!midi.error.empty()) return 0;  // more than 15 nested notes of one key
  const fileconv::MidiToPiece again = fileconv::midiToPiece(midi.midi, defaults);
  if (again.piece != piece.piece) std::abort();
  return 0;
}
