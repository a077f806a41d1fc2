// Main-menu mode 2: the paraphonetic description, edited entry by entry, read and written as
// .PC7 files, built from typed names or Russian text, assembled and played.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/speech/attribute.h"
#include "common/ui/number_input.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "phonbase/description_view.h"
#include "common/speech/file_blocks.h"
#include "phonbase/text_to_description.h"

namespace phonbase {

using pc::operator""_cp866;

namespace {

constexpr std::size_t kReadNameMax = 40;
constexpr std::size_t kWriteNameMax = 34;
constexpr std::size_t kTypedLineMax = 80;
constexpr std::size_t kPhonemeNameMax = 3;
constexpr std::size_t kNumberMax = 11;
constexpr std::uint8_t kInsertedPause = 0x00;  // a pause of one unit
constexpr int kFirstTarget = 110;              // F6: the i-th name aims at period 110 + i

// The index is masked to a byte, so 256 reaches entry 0 and -1 reaches entry 255; no value of i
// leaves the 256 entries.
speech::DescriptionEntry& entry(Phonbase& p, int i) { return p.Phrase.Description[static_cast<std::size_t>(i & 0xFF)]; }

// A prompt on the status line, answered behind it; the status line is cleared afterwards.
std::string ask(Phonbase& p, std::string_view prompt, std::size_t maxChars) {
  // Row handling is left to showStatus; the answer is returned as typed, so an empty one reaches
  // the caller as an empty string.
  showStatus(p, prompt);
  std::string answer = p.crt.readLine(static_cast<int>(maxChars));
  showStatus(p, "");
  return answer;
}

// A whole number typed after the prompt, only its low byte used. An answer that is no number
// changes nothing: the key is dropped as if it had not been pressed.
std::optional<std::uint8_t> askNumber(Phonbase& p, std::string_view prompt) {
  showStatus(p, prompt);
  long value = 0;
  const bool number = ui::readInteger(p.crt, value, kNumberMax);
  showStatus(p, "");
  if (!number) return std::nullopt;
  // A caller that needs a sign casts the byte back: -5 becomes 251 here and -5 again as int8_t.
  // Larger numbers are cut, 300 giving 44, so range checks in the callers see the low byte.
  return static_cast<std::uint8_t>(value & 0xFF);
}

// The line of F6 and Ctrl+F6: "?" at column 1 of the blanked row 1, read from column 3.
std::string typedLine(Phonbase& p) {
  const std::string blank(80, ' ');
  writeAt(p, 1, 1, blank);
  writeAt(p, 1, 1, "?");
  p.crt.gotoXY(3, 1);
  std::string line = p.crt.readLine(static_cast<int>(kTypedLineMax));
  writeAt(p, 1, 1, blank);
  return line;
}

// One target is prepared per typed character, so a line of n characters supplies targets 111 to
// 110 + n. With at most 80 characters the highest is 190, which fits a byte. The entries are
// filled from the cursor on, through a copy of v.c, so the cursor itself stays where it was.
void typedNames(Phonbase& p, DescriptionView& v) {
  const std::string line = typedLine(p);
  std::vector<std::uint8_t> targets;
  for (std::size_t i = 1; i <= line.size(); ++i) targets.push_back(static_cast<std::uint8_t>(kFirstTarget + i));
  int c = v.c;
  namesToEntries(p, c, line, targets);
  fullRedraw(p, v);
}

// The same c is handed to namesToEntries for every word, while v.c stays at the first entry. Each
// word brings its own periods, unlike the rising targets of typedNames.
void typedText(Phonbase& p, DescriptionView& v) {
  const std::string line = typedLine(p);
  int c = v.c;
  for (const WordNames& word : textToWords(line)) namesToEntries(p, c, word.names, word.periods);
  fullRedraw(p, v);
}

// Up / Down: the increment read as sign and code, stepped as a signed number, stored back as
// sign and code modulo 16 (so 7 + 1 gives code 8, magnitude 9).
void stepIncrement(Phonbase& p, DescriptionView& v, int step) {
  // Zero stepped by -1 becomes the sign bit with code 1. At the ends the code wraps: 15 + 1 is 16,
  // stored as code 0, and -15 - 1 is stored as code 0 with the sign bit set. The length bits are
  // carried over untouched, so no entry moves sideways and segmentRedraw is enough.
  auto& e = entry(p, v.c);
  const int code = e.attribute & speech::kIncrementCodeBits;
  const int value = static_cast<std::int8_t>(((e.attribute & speech::kIncrementSignBit) ? -code : code) + step);
  const int magnitude = value < 0 ? -value : value;
  e.attribute = static_cast<std::uint8_t>((e.attribute & speech::kLengthBits) |
                                          (value < 0 ? speech::kIncrementSignBit : 0) | (magnitude % 16));
  segmentRedraw(p, v);
}

void insertPause(Phonbase& p, DescriptionView& v) {
  // Runs from the end down to the cursor, so each entry is copied on before it is overwritten; the
  // other direction would spread the cursor's entry over the whole tail.
  for (int i = 255; i > v.c; --i) entry(p, i) = entry(p, i - 1);  // entry 255 is lost
  entry(p, v.c) = {speech::kPausePhoneme, kInsertedPause};
  fullRedraw(p, v);
}

void deleteEntry(Phonbase& p, DescriptionView& v) {
  // Runs upward for the same reason insertPause runs downward. Afterwards entries 254 and 255 are
  // equal, and with the cursor on 255 the loop does nothing.
  for (int i = v.c; i < 255; ++i) entry(p, i) = entry(p, i + 1);  // entry 255 keeps its value
  fullRedraw(p, v);
}

// The answer is a signed change: -10 arrives as byte 246, is read back as -10 and turns a period
// of 100 into 90. The sum is cut to a byte first and clamped second, so the stored period lies
// within the limits.
void changeMonotone(Phonbase& p, DescriptionView& v) {
  const auto answer = askNumber(p, "На скoлькo изменить период тона? "_cp866);
  if (!answer) return;
  int period = static_cast<std::uint8_t>(p.Phrase.MonotonePeriod + static_cast<std::int8_t>(*answer));
  period = std::clamp(period, int{speech::kMinMonotonePeriod}, int{speech::kMaxMonotonePeriod});
  p.Phrase.MonotonePeriod = static_cast<std::uint8_t>(period);
  v.c = 0;
  fullRedraw(p, v);
}

void setMonotone(Phonbase& p, DescriptionView& v) {
  const auto answer = askNumber(p, "Значение периода монотона (40..179)? "_cp866);
  // An answer outside the limits is dropped like one that is no number, whereas changeMonotone
  // clamps its result.
  if (!answer || *answer < speech::kMinMonotonePeriod || *answer > speech::kMaxMonotonePeriod) return;
  p.Phrase.MonotonePeriod = *answer;
  // Clearing sign and code in every entry makes the running sum of increments zero, so the whole
  // phrase lies on MonotonePeriod. The lengths survive.
  for (auto& e : p.Phrase.Description) e.attribute &= speech::kLengthBits;
  v.c = 0;
  fullRedraw(p, v);
}

void readDescription(Phonbase& p, DescriptionView& v) {
  const std::string name = ask(p, "Чт. Имя файла ? "_cp866, kReadNameMax) + ".PC7";
  std::array<std::uint8_t, speech::kDescriptionImageBytes> file{};
  // The room depends on the cursor, because the file's contents are placed from entry v.c on. The
  // count goes in as the most to read and is then used as the number of bytes to take over.
  auto count = static_cast<std::uint16_t>(speech::readRoomAt(v.c));
  const int error = speech::readFileBlock(p.pc.dos, name, file, 0, count);
  // The file is read into a separate array and reaches the phrase after success only, so a failed
  // read leaves the description unchanged.
  if (error == speech::kFileDone) speech::readImageAt(p.Phrase, v.c, std::span(file).first(count));
  showFileError(p, error);
  fullRedraw(p, v);
}

// Takes the image of the phrase without regard to the cursor. Nothing in the description changes,
// so there is no redraw.
void writeDescription(Phonbase& p) {
  const std::string name = ask(p, "Зап. Имя файла ? "_cp866, kWriteNameMax) + ".pc7";
  showFileError(p, speech::writeFileBlock(p.pc.dos, name, speech::writtenImage(p.Phrase)));
}

// A name that is not found gives a negative number and leaves the entry alone. A voiceless phoneme
// has no pitch segment, so its increment is cleared too; otherwise it would go on shifting the
// period of all later entries.
void choosePhoneme(Phonbase& p, DescriptionView& v) {
  const int phoneme = speech::findPhoneme(p.PhonemeNames, ask(p, "Имя фонемы? "_cp866, kPhonemeNameMax));
  if (phoneme < 0) return;
  auto& e = entry(p, v.c);
  e.phoneme = static_cast<std::uint8_t>(phoneme);
  if (voiceless(p, phoneme)) e.attribute &= speech::kLengthBits;
  // The name column and the segment change; redrawing all gives the same picture.
  fullRedraw(p, v);
}

// The length code goes into bits 5..7 and the increment below it is kept. A new length moves every
// later entry sideways, hence the full redraw.
void setLength(Phonbase& p, DescriptionView& v) {
  const auto answer = askNumber(p, "Длина (1..12)? "_cp866);
  if (!answer) return;
  auto& e = entry(p, v.c);
  e.attribute =
      static_cast<std::uint8_t>((e.attribute & speech::kIncrementBits) | (speech::lengthCodeFor(*answer) << 5));
  fullRedraw(p, v);
}

// Changes pitch but no length, so the x positions hold and segmentRedraw suffices.
void setIncrement(Phonbase& p, DescriptionView& v) {
  const auto answer = askNumber(p, "Приращение периода ОТ (-23..+23)? "_cp866);
  if (!answer) return;
  auto& e = entry(p, v.c);
  e.attribute = static_cast<std::uint8_t>((e.attribute & speech::kLengthBits) |
                                          speech::incrementCodeFor(static_cast<std::int8_t>(*answer)));
  segmentRedraw(p, v);
}

void moveLeft(Phonbase& p, DescriptionView& v) {
  if (v.c == 0) return;
  // On the first shown entry the window moves back together with the cursor. Elsewhere just the
  // marker and the info row change.
  if (v.c == v.f) {
    v.c = --v.f;
    fullRedraw(p, v);
  } else {
    --v.c;
    showCursor(p, v);
  }
}

// Puts the cursor on the first entry after the used ones, ready for appending; if entry 255 is in
// use it stops there.
void moveEnd(Phonbase& p, DescriptionView& v) {
  const int n = speech::lastUsedEntry(p.Phrase);
  v.c = n < 255 ? n + 1 : n;
  scrollToCursor(p, v);
}

}  // namespace

// The loop itself redraws nothing: each key's handler must bring the screen up to date after
// changing the phrase, v.c or v.f. The cursor and window live in v and are gone on return, while
// the edits stay in p.Phrase.
void descriptionEditor(Phonbase& p) {
  DescriptionView v;
  openView(p, v);
  for (;;) {
    switch (readKeyCode(p)) {
      case key::kLeft: moveLeft(p, v); break;
      case key::kRight:
        if (v.c < 255) {
          ++v.c;
          scrollToCursor(p, v);
        }
        break;
      case key::kHome:
        v.c = 0;
        if (v.f != 0) {
          v.f = 0;
          fullRedraw(p, v);
        } else {
          showCursor(p, v);
        }
        break;
      case key::kEnd: moveEnd(p, v); break;
      case key::kPgUp:
        // Six entries back whatever their lengths, stopping at the start: 10 goes to 4, and 4 goes
        // to 0.
        v.f = v.f > 6 ? v.f - 6 : 0;
        v.c = v.f;
        fullRedraw(p, v);
        break;
      case key::kPgDn:
        // Advances by the number of entries last drawn, so the next page starts right after them.
        // At the end it wraps: first entry 250 with 6 shown gives 256 % 256 = 0.
        v.f = (v.f + v.visible) % 256;
        v.c = v.f;
        fullRedraw(p, v);
        break;
      case key::kUp: stepIncrement(p, v, -1); break;
      case key::kDown: stepIncrement(p, v, +1); break;
      case key::kPlus:
        // Adds one to the length code in bits 5..7. The carry out of the byte is dropped, so the
        // code wraps from 7 to 0 and the increment is unaffected: 0xE5 becomes 0x05. Minus does
        // the reverse.
        entry(p, v.c).attribute = static_cast<std::uint8_t>(entry(p, v.c).attribute + 0x20);
        fullRedraw(p, v);
        break;
      case key::kMinus:
        entry(p, v.c).attribute = static_cast<std::uint8_t>(entry(p, v.c).attribute - 0x20);
        fullRedraw(p, v);
        break;
      case key::kIns: insertPause(p, v); break;
      case key::kDel: deleteEntry(p, v); break;
      case key::kF2: changeMonotone(p, v); break;
      case key::kCtrlF2: setMonotone(p, v); break;
      case key::kF3: readDescription(p, v); break;
      case key::kCtrlF3: writeDescription(p); break;
      case key::kF4:
        // The basis table sets its own viewport and clears it on leaving, so the view must be set
        // up again.
        basisTable(p);
        restoreView(p, v);
        break;
      case key::kF5:
        // Resets the cursor's entry and all after it; the entries before the cursor stay.
        for (int i = v.c; i < speech::kDescriptionEntries; ++i) entry(p, i) = speech::DescriptionEntry{};
        fullRedraw(p, v);
        break;
      case key::kF6: typedNames(p, v); break;
      case key::kCtrlF6: typedText(p, v); break;
      case key::kF9: choosePhoneme(p, v); break;
      case key::kCtrlF9: setLength(p, v); break;
      case key::kAltF9: setIncrement(p, v); break;
      case key::kF10: assembleAndPlay(p); break;
      case key::kCtrlF10: playSpeech(p); break;
      case key::kEsc: return;
      default: break;
    }
  }
}

}  // namespace phonbase
