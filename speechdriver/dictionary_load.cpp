// LoadDictionary: the file named at ES:BX, read through DOS and checked by the dictionary reader
// the editor uses. Only a consistent file replaces the dictionary; a refusal keeps the one loaded
// before.
#include "common/speech/dictionary.h"
#include "pc/pc.h"
#include "common/speech/dos_file.h"
#include "speechdriver/speech_driver.h"

namespace speechdriver {

namespace {

// A name is at most 127 characters before its zero.
constexpr std::uint16_t kNameBytes = 128;

}  // namespace

LoadResult SpeechDriver::loadDictionary(pc::FarPtr name) {
  const pc::SegmentView window(pc_.mem, name.seg);
  std::string text;
  bool ended = false;
  for (std::uint16_t i = 0; i < kNameBytes; ++i) {
    const std::uint8_t c = window.u8(static_cast<std::uint16_t>(name.off + i));
    if (c == 0) {
      ended = true;
      break;
    }
    text.push_back(static_cast<char>(c));
  }
  if (!ended) return LoadResult::NameNotEnded;

  // A file that opens but cannot be read counts as no such file: there is nothing to load.
  speech::DosFileRead file = speech::readDosFile(pc_, text, speech::kDictionaryDecidingBytes);
  if (file.fault != speech::DosReadFault::None) return LoadResult::NoSuchFile;
  const speech::DictionaryRead read = speech::readDictionary(file.bytes);
  if (!read.ok()) return static_cast<LoadResult>(read.fault);

  // Keep the element bytes only (trailing bytes of the file are not part of it).
  std::vector<Element> elements;
  elements.reserve(read.elements.size());
  for (const auto& e : read.elements)
    elements.push_back(
        {static_cast<std::uint32_t>(e.data() - read.elementBytes.data()), static_cast<std::uint16_t>(e.size())});
  dictionaryFile_.assign(read.elementBytes.begin(), read.elementBytes.end());
  elements_ = std::move(elements);
  return LoadResult::Loaded;
}

}  // namespace speechdriver
