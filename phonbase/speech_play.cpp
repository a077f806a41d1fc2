// F10 and Ctrl+F10 of the description editor: the description assembled into WorkBuffer and
// played through the board.
#include <string>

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

void playWorkBuffer(Phonbase& p) {
  p.output.position = p.PlayStart;
  p.output.remaining = p.PlayCount;
  // The count changes once a block (eight samples) while the loop looks at the keyboard many
  // times: the field is written only when it shows something new.
  std::string shown;
  board::PlayBuffer(p.pc, p.output, p.EOption, [&](std::string_view text) {
    if (text == shown) return;
    shown = text;
    writeAt(p, 1, 1, text);
  });
}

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
