#include "dictedit/commands.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/speech/dictionary.h"
#include "common/speech/dos_file.h"
#include "common/speech/driver_calls.h"
#include "common/speech/file_blocks.h"
#include "common/ui/file_failure.h"
#include "common/ui/keys.h"
#include "dictedit/dictedit.h"
#include "dictedit/dictionary_files.h"
#include "dictedit/screen.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace dictedit {

namespace {

using pc::operator""_cp866;

constexpr auto kReadDescriptionPrompt = "Чт. Имя файла .PC7 ? "_cp866;
constexpr auto kWriteDescriptionPrompt = "Зап. Имя файла .PC7 ? "_cp866;
constexpr auto kClearPrompt = "Очистить ? ДА - <ВВОД>"_cp866;
constexpr auto kReadDictionaryPrompt = "Чт. Имя файла словаря? "_cp866;
constexpr auto kWriteDictionaryPrompt = "Зап. Имя файла ? "_cp866;
constexpr auto kPeriodPrompt = "Новое значение периода ОТ: "_cp866;
constexpr auto kElementPrompt = "Номер элемента? "_cp866;
constexpr auto kNoMemory = "МАЛО ПАМЯТИ"_cp866;
// Ctrl+F6 on an element the buffer cannot hold: the element stays where it is.
constexpr auto kElementTooLong = " Элемент длиннее 513 байт"_cp866;

constexpr std::string_view kDescriptionExtension = ".pc7";
constexpr std::string_view kReadDictionaryExtension = ".C7";
constexpr std::string_view kWriteDictionaryExtension = ".c7";

constexpr int kAnswerChars = 40;
constexpr unsigned kBetweenElementsMs = 1000;

// The prompt in row 1, a line of at most 40 characters after it, row 1 cleared again.
std::string askLine(Dictedit& d, std::string_view prompt) {
  showMessage(d, prompt);
  std::string line = d.crt.readLine(kAnswerChars);
  showMessage(d, "");
  return line;
}

void reportFailure(Dictedit& d, ui::FileFailure failure) {
  ui::showFileFailure(
      failure, [&d](std::string_view text) { showMessage(d, text); }, [&d] { ui::readKeyCode(d.crt); });
}

ui::FileFailure failureOf(int blockError) { return static_cast<ui::FileFailure>(blockError); }

// An integer as typed: an optional sign and digits, blanks around them allowed. Its low 8 bits
// and its value held at a billion, so that any length of digits is taken without overflow.
struct TypedInteger {
  bool negative = false;
  std::uint8_t low8 = 0;
  long value = 0;
};

std::optional<TypedInteger> parseInteger(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  s = s.substr(first, s.find_last_not_of(' ') - first + 1);
  TypedInteger t;
  if (s.front() == '+' || s.front() == '-') {
    t.negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  constexpr long kHeld = 1'000'000'000;
  unsigned magnitude8 = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude8 = (magnitude8 * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
    t.value = std::min(kHeld, t.value * 10 + (c - '0'));
  }
  t.low8 = static_cast<std::uint8_t>(t.negative ? (256 - magnitude8) & 0xFF : magnitude8);
  if (t.negative) t.value = -t.value;
  return t;
}

bool atElement(const Dictedit& d) { return d.dictionary.CurrentElement < d.dictionary.ElementCount; }

const ElementEntry& currentEntry(const Dictedit& d) { return d.dictionary.ElementTable[d.dictionary.CurrentElement]; }

void redrawCurrent(Dictedit& d) {
  drawElement(d);
  drawTotals(d);
}

// Element N through the driver, when it is there; an element of no bytes has nothing to say.
void speakCurrent(Dictedit& d) {
  if (!atElement(d) || currentEntry(d).length == 0) return;
  if (!speech::driverPresent(d.pc)) return;
  speech::SpeakText(d.pc, elementAddress(d.dictionary, d.dictionary.CurrentElement), currentEntry(d).length);
}

}  // namespace

void readDescription(Dictedit& d) {
  const std::string name = askLine(d, kReadDescriptionPrompt);
  if (name.empty()) return;
  std::uint16_t count = kElementBufferBytes;
  const int error = speech::readFileBlock(d.pc.dos, name + std::string(kDescriptionExtension),
                                          std::span<std::uint8_t>(d.ElementBuffer), 0, count);
  d.ElementBufferLength = error == speech::kFileDone ? count : 0;
  drawBuffer(d);
  reportFailure(d, failureOf(error));
}

void writeDescription(Dictedit& d) {
  if (!atElement(d)) return;
  const std::string name = askLine(d, kWriteDescriptionPrompt);
  if (name.empty()) return;
  const int error = speech::writeFileBlock(d.pc.dos, name + std::string(kDescriptionExtension),
                                           elementAddress(d.dictionary, d.dictionary.CurrentElement),
                                           currentEntry(d).length);
  reportFailure(d, failureOf(error));
}

void insertBuffer(Dictedit& d) {
  // An empty buffer has no element to give: nothing is inserted.
  if (d.ElementBufferLength == 0) return;
  const auto bytes = std::span<const std::uint8_t>(d.ElementBuffer).first(d.ElementBufferLength);
  if (insertElement(d.dictionary, d.dictionary.CurrentElement, bytes) != Fit::Done) {
    showMessage(d, kNoMemory);
    return;
  }
  redrawCurrent(d);
  d.ElementBufferLength = 0;
  drawBuffer(d);
}

void takeElement(Dictedit& d) {
  if (atElement(d)) {
    const ElementEntry e = currentEntry(d);
    if (e.length > kElementBufferBytes) {
      showMessage(d, kElementTooLong);
      return;
    }
    const auto bytes = elementBytes(d.dictionary, d.dictionary.CurrentElement);
    std::copy(bytes.begin(), bytes.end(), d.ElementBuffer.begin());
    d.ElementBufferLength = e.length;
    removeElement(d.dictionary, d.dictionary.CurrentElement);
  } else {
    d.ElementBufferLength = 0;
  }
  drawBuffer(d);
  redrawCurrent(d);
}

void clearDictionary(Dictedit& d) {
  showMessage(d, kClearPrompt);
  const int key = ui::readKeyCode(d.crt);
  showMessage(d, "");
  if (key != kKeyEnter) return;
  clearElements(d.dictionary);
  redrawCurrent(d);
}

void readDictionary(Dictedit& d) {
  const std::string name = askLine(d, kReadDictionaryPrompt);
  if (name.empty()) return;
  // The file's first bytes, as many as can decide what it holds: the rest of a longer one cannot
  // matter.
  const speech::DosFileRead read =
      speech::readDosFile(d.pc, name + std::string(kReadDictionaryExtension), speech::kDictionaryDecidingBytes);
  if (read.fault != speech::DosReadFault::None) {
    reportFailure(d, read.fault == speech::DosReadFault::NotOpened ? ui::FileFailure::NotOpened
                                                                   : ui::FileFailure::ReadError);
    return;
  }
  // A dictionary is taken whole or not at all: a file that is not one, or is cut short, adds
  // nothing; one that would not fit in the table, the arena or a file's 16-bit offsets neither.
  const speech::DictionaryRead file = speech::readDictionary(read.bytes);
  if (!file.ok()) {
    reportFailure(d, ui::FileFailure::ReadError);
    return;
  }
  if (appendElements(d.dictionary, file) != Fit::Done) {
    showMessage(d, kNoMemory);
    return;
  }
  redrawCurrent(d);
}

void writeDictionary(Dictedit& d) {
  // An empty dictionary is not written: nothing is asked, no file made.
  if (d.dictionary.ElementCount == 0) return;
  const std::string name = askLine(d, kWriteDictionaryPrompt);
  if (name.empty()) return;
  reportFailure(d, writeDictionaryFile(d.pc.dos, name + std::string(kWriteDictionaryExtension), d.dictionary));
}

void speakElement(Dictedit& d) { speakCurrent(d); }

void speakFromElement(Dictedit& d) {
  PhoneticDictionary& dict = d.dictionary;
  while (dict.CurrentElement < dict.ElementCount) {
    speakCurrent(d);
    ++dict.CurrentElement;
    redrawCurrent(d);
    d.crt.delay(kBetweenElementsMs);
    // A key stops the run and stays in the keyboard buffer: it is the next command.
    if (d.crt.keyPressed()) break;
  }
}

void setPeriod(Dictedit& d) {
  const std::string answer = askLine(d, kPeriodPrompt);
  if (answer.empty()) return;
  const auto typed = parseInteger(answer);
  // An element of no bytes has no period byte to set.
  if (typed && atElement(d) && currentEntry(d).length > 0)
    d.dictionary.ElementArena.view().setU8(currentEntry(d).offset, typed->low8);
  drawTotals(d);
}

void goToElement(Dictedit& d) {
  const std::string answer = askLine(d, kElementPrompt);
  if (answer.empty()) return;
  const auto typed = parseInteger(answer);
  // Not a number selects element 0, and so does a negative one; past the end, the place after
  // the last element.
  const long wanted = typed ? std::max(0L, typed->value) : 0L;
  d.dictionary.CurrentElement = static_cast<std::uint16_t>(std::min<long>(wanted, d.dictionary.ElementCount));
  redrawCurrent(d);
}

bool runCommand(Dictedit& d, int key) {
  switch (key) {
    case kKeyF5: readDescription(d); break;
    case kKeyCtrlF5: writeDescription(d); break;
    case kKeyF6: insertBuffer(d); break;
    case kKeyCtrlF6: takeElement(d); break;
    case kKeyCtrlF1: clearDictionary(d); break;
    case kKeyF3: readDictionary(d); break;
    case kKeyCtrlF3: writeDictionary(d); break;
    case kKeyF10: speakElement(d); break;
    case kKeyCtrlF10: speakFromElement(d); break;
    case kKeyF8: setPeriod(d); break;
    case kKeyF9: goToElement(d); break;
    default: return false;
  }
  return true;
}

}  // namespace dictedit
