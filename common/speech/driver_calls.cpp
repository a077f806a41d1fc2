/*
 * The calls put their arguments into a register set, raise the interrupt and return the AX found
 * in that set afterwards. A far pointer travels in ES:BX and a length in CX.
 */
#include "common/speech/driver_calls.h"

#include "pc/pc.h"

namespace speech {

bool driverPresent(pc::Pc& pc) { return pc.mem.word(0, kDriverVector * 4) != 0; }

std::uint16_t SpeakPhrase(pc::Pc& pc, std::uint16_t phrase) {
  pc::Regs r;
  r.ax = kSpeakPhraseAx;
  r.bx = phrase;
  pc.intr(kDriverVector, r);
  return r.ax;
}

std::uint16_t SpeakText(pc::Pc& pc, pc::FarPtr element, std::uint16_t length) {
  pc::Regs r;
  r.ax = kSpeakTextAx;
  r.es = element.seg;
  r.bx = element.off;
  r.cx = length;
  pc.intr(kDriverVector, r);
  return r.ax;
}

std::uint16_t LoadDictionary(pc::Pc& pc, pc::FarPtr name) {
  pc::Regs r;
  r.ax = kLoadDictionaryAx;
  r.es = name.seg;
  r.bx = name.off;
  pc.intr(kDriverVector, r);
  return r.ax;
}

}  // namespace speech
