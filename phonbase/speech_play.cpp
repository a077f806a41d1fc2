// F10 and Ctrl+F10 of the description editor: the description assembled into WorkBuffer and
// played through the board.
#include "common/board/output_engine.h"
#include "common/speech/assembly.h"
#include "pc/cp866.h"
#include "phonbase/phonbase.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {
constexpr int kSpeechPointer = 5;  // where speech is assembled
constexpr int kLengthPointer = 6;  // receives its length

std::uint16_t playStartOffset(const Phonbase& p) {
  return p.PointerCount >= kSpeechPointer ? p.Pointers[kSpeechPointer] : kSignalStart;
}

// A basis without a sound in it (an empty or cleared BASREZ.C7) plays silence: said on the status
// line before it plays, and no key is asked for, so the keys after F10 go on as before.
void sayWhenTheBasisIsSilent(Phonbase& p) {
  if (speech::basisIsSilent(basisBytes(p))) showStatus(p, " Базис без звука"_cp866);
}
}  // namespace

void assembleAndPlay(Phonbase& p) {
  sayWhenTheBasisIsSilent(p);
  const auto image = speech::imageBytes(p.Phrase);
  const int n = speech::lastSoundingEntry(image);
  p.PlayStart = p.WorkBuffer.at(playStartOffset(p));
  p.PlayCount = speech::assembleSpeech(p.WorkBuffer, p.PlayStart.off, basisBytes(p), image, n, p.Speech);
  if (p.PointerCount >= kLengthPointer) p.Pointers[kLengthPointer] = p.PlayCount;
  playWorkBuffer(p);
}

void playSpeech(Phonbase& p) {
  sayWhenTheBasisIsSilent(p);
  p.PlayStart = p.WorkBuffer.at(playStartOffset(p));
  p.PlayCount = p.PointerCount >= kLengthPointer ? p.Pointers[kLengthPointer] : kSignalBytes;
  playWorkBuffer(p);
}

}  // namespace phonbase
