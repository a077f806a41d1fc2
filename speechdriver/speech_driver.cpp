#include "speechdriver/speech_driver.h"

#include <algorithm>

#include "common/speech/driver_calls.h"
#include "pc/pc.h"
#include "common/places/places.h"

namespace speechdriver {

namespace {

constexpr std::uint16_t kUnknownCall = 0xFFFF;
constexpr std::uint16_t kNoSuchPhrase = 1;

}  // namespace

SpeechDriver::SpeechDriver(pc::Pc& pc, std::filesystem::path defaultBasis)
    : pc_(pc), buffer_(pc.mem, kBufferSegment), defaultBasisPath_(std::move(defaultBasis)) {}

void SpeechDriver::install() {
  pc_.dos.setVector(speech::kDriverVector, pc_.installHandler("speech-driver", [this](pc::Regs& r) { call(r); }));
}

void SpeechDriver::call(pc::Regs& r) {
  switch (r.ah()) {
    case speech::kSpeakPhraseAh: r.ax = speakPhrase(r.bx); break;
    case speech::kSpeakTextAh:
      speakText({r.es, r.bx}, r.cx);
      r.ax = 0;
      break;
    case speech::kLoadDictionaryAh: r.ax = static_cast<std::uint16_t>(loadDictionary({r.es, r.bx})); break;
    default: r.ax = kUnknownCall; break;
  }
}

std::uint16_t SpeechDriver::speakPhrase(std::uint16_t phrase) {
  // No dictionary, or no such element: nothing is spoken and the call returns at once with 1,
  // so a caller that looks can tell; the programs do not look.
  if (phrase >= elements_.size()) return kNoSuchPhrase;
  const Element e = elements_[phrase];
  speak(std::span<const std::uint8_t>(dictionaryFile_).subspan(e.offset, e.length));
  return 0;
}

void SpeechDriver::speakText(pc::FarPtr element, std::uint16_t length) {
  // Only the bytes that hold whole entries are read, within ES's window: byte 0 and at most 256
  // entries (513 bytes). Fewer than 3 bytes hold no entry.
  if (length < 3) return;
  const std::size_t bytes = std::min<std::size_t>(length - (length - 1) % 2, speech::kDescriptionImageBytes);
  std::array<std::uint8_t, speech::kDescriptionImageBytes> image{};
  const pc::SegmentView window(pc_.mem, element.seg);
  for (std::size_t i = 0; i < bytes; ++i) image[i] = window.u8(static_cast<std::uint16_t>(element.off + i));
  speak(std::span<const std::uint8_t>(image).first(bytes));
}

void SpeechDriver::speak(std::span<const std::uint8_t> element) {
  const int entries = speech::entryCount(element);
  if (entries == 0) return;
  if (!readBasis()) return;
  const auto image = element.first(static_cast<std::size_t>(1 + 2 * entries));
  const std::uint16_t count =
      speech::assembleSpeech(buffer_, kPlayStart, speech::BasisView(basis_), image, entries - 1, assembly_);
  play(count);
}

std::unique_ptr<SpeechDriver> installSpeechDriver(pc::Pc& pc) {
  auto driver = std::make_unique<SpeechDriver>(pc, places::defaultDataFolder() / "BASREZ.C7");
  driver->install();
  return driver;
}

}  // namespace speechdriver
