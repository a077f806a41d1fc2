// F10 and Ctrl+F10 of the description editor: the description assembled into WorkBuffer and
// played through the board.
#include "common/board/output_engine.h"
#include "common/speech/assembly.h"
#include "phonbase/phonbase.h"

namespace phonbase {

namespace {
constexpr int kSpeechPointer = 5;  // where speech is assembled
constexpr int kLengthPointer = 6;  // receives its length

std::uint16_t playStartOffset(const Phonbase& p) {
  return p.PointerCount >= kSpeechPointer ? p.Pointers[kSpeechPointer] : kSignalStart;
}
}  // namespace

void assembleAndPlay(Phonbase& p) {
  const auto image = speech::imageBytes(p.Phrase);
  const int n = speech::lastSoundingEntry(image);
  p.PlayStart = p.WorkBuffer.at(playStartOffset(p));
  p.PlayCount = speech::assembleSpeech(p.WorkBuffer, p.PlayStart.off, basisBytes(p), image, n, p.Speech);
  if (p.PointerCount >= kLengthPointer) p.Pointers[kLengthPointer] = p.PlayCount;
  playWorkBuffer(p);
}

void playSpeech(Phonbase& p) {
  p.PlayStart = p.WorkBuffer.at(playStartOffset(p));
  p.PlayCount = p.PointerCount >= kLengthPointer ? p.Pointers[kLengthPointer] : kSignalBytes;
  playWorkBuffer(p);
}

}  // namespace phonbase
