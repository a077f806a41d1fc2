#include "speakdemo/speakdemo.h"

#include <algorithm>
#include <cstdio>

#include "common/speech/driver_calls.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "speakdemo/texts.h"

namespace speakdemo {

namespace {

constexpr std::uint8_t kSpace = ' ';
constexpr std::uint8_t kEsc = 27;
constexpr unsigned kPauseMs = 1000;
constexpr unsigned kBeforeSpeechMs = 1;
constexpr int kPresentationMode = pc::graph::CGAC0;
constexpr int kPromptMode = pc::graph::CGAC2;

// The name goes to the driver in DOS memory, zero-terminated: one paragraph holds it.
bool loadDictionary(Speakdemo& s) {
  static_assert(kDictionaryName.size() + 1 <= 16);
  const auto block = s.pc.dos.allocate(1);
  // Without even 16 bytes of DOS memory the name cannot be handed over, so the dictionary is
  // not loaded: the same message and exit code as when the driver refuses it.
  if (!block.ok()) return false;
  const std::uint16_t segment = block.value;
  for (std::size_t i = 0; i < kDictionaryName.size(); ++i)
    s.pc.mem.at(segment, static_cast<std::uint16_t>(i)) = static_cast<std::uint8_t>(kDictionaryName[i]);
  s.pc.mem.at(segment, static_cast<std::uint16_t>(kDictionaryName.size())) = 0;
  const std::uint16_t answer = speech::LoadDictionary(s.pc, pc::FarPtr{segment, 0});
  s.pc.dos.release(segment);  // the driver keeps its own copy of what it loaded
  return answer == 0;
}

template <std::size_t N>
void writeLines(Speakdemo& s, const std::array<std::string_view, N>& lines, const std::array<int, N>& rows) {
  for (std::size_t i = 0; i < N; ++i) writeLine(s, rows[i], lines[i]);
}

// A screen that waits at a pause: its background colour, its lines, 1 ms, its phrase.
template <std::size_t N>
void showAndSpeak(Speakdemo& s, const std::array<std::string_view, N>& lines, const std::array<int, N>& rows,
                  std::uint16_t phrase) {
  s.graph.setBkColor(s.NextBackground);
  s.NextBackground = (s.NextBackground + 1) % 4;
  writeLines(s, lines, rows);
  s.crt.delay(kBeforeSpeechMs);
  speech::SpeakPhrase(s.pc, phrase);
}

enum class Next { Same, Following, Quit };

// The pause after a screen decides what comes next.
Next afterPause(Speakdemo& s) {
  switch (pause(s)) {
    case PauseChoice::Repeat: return Next::Same;
    case PauseChoice::ExitPrompt: return exitPrompt(s) ? Next::Following : Next::Quit;
    case PauseChoice::Advance: break;
  }
  return Next::Following;
}

// Shows screens[i] for i = 0, 1, … as the pauses decide; false when the program is to end.
template <class Screens>
bool showInTurn(Speakdemo& s, const Screens& screens, const auto& rows) {
  s.NextBackground = 0;
  for (std::size_t i = 0; i < screens.size();) {
    showAndSpeak(s, screens[i].lines, rows, screens[i].phrase);
    switch (afterPause(s)) {
      case Next::Same: break;
      case Next::Following: ++i; break;
      case Next::Quit: return false;
    }
  }
  return true;
}

// A calendar screen stays only while its phrase is spoken.
template <std::size_t N>
void speakCalendar(Speakdemo& s, const std::array<std::string_view, N>& lines, const std::array<int, N>& rows,
                   std::uint16_t phrase) {
  writeLines(s, lines, rows);
  speech::SpeakPhrase(s.pc, phrase);
  s.crt.delay(kBeforeSpeechMs);
  s.graph.clearDevice();
}

}  // namespace

PauseChoice pauseChoice(std::optional<ui::MenuKey> key) {
  if (!key || key->extended) return PauseChoice::Advance;
  if (key->code == kSpace) return PauseChoice::Repeat;
  if (key->code == kEsc) return PauseChoice::ExitPrompt;
  return PauseChoice::Advance;
}

bool answersYes(ui::MenuKey key) { return !key.extended && (key.code == 'Y' || key.code == 'y'); }

void writeLine(Speakdemo& s, int row, std::string_view text) {
  std::string line(text.substr(0, std::min<std::size_t>(text.size(), kLineColumns)));
  line.resize(kLineColumns, ' ');
  // The cursor is placed for every line, and a full line leaves it past the 40th column
  // without wrapping, so no line ever scrolls the screen.
  s.crt.gotoXY(1, row);
  s.crt.write(line);
}

std::optional<int> startUp(Speakdemo& s) {
  if (!speech::driverPresent(s.pc)) {
    s.crt.write(kNoDriver);
    s.crt.writeLn();
    return 0;
  }
  if (!loadDictionary(s)) {
    s.crt.write(kNoDictionary);
    // Also where a run without a screen is read, as the other programs that cannot start do.
    std::fprintf(stderr, "%s\n", pc::cp866ToUtf8(kNoDictionary).c_str());
    return 1;
  }
  // The adapter found, then mode 0 of its driver: the CGA's 320x200 four-colour mode.
  int driver = pc::graph::Detect;
  int mode = 0;
  s.graph.initGraph(driver, mode);
  s.graph.setGraphMode(kPresentationMode);
  s.graph.clearDevice();
  return std::nullopt;
}

bool runSequence(Speakdemo& s) {
  if (!showInTurn(s, kPresentationScreens, kPresentationRows)) return false;
  s.graph.clearDevice();
  if (!showInTurn(s, kExamples, kExampleRows)) return false;
  s.graph.clearDevice();
  speakCalendar(s, kMonthLines, kMonthRows, kMonthsPhrase);
  speakCalendar(s, kWeekdayLines, kWeekdayRows, kWeekdaysPhrase);
  return true;
}

PauseChoice pause(Speakdemo& s) {
  s.crt.delay(kPauseMs);
  if (!s.crt.keyPressed()) return pauseChoice(std::nullopt);
  return pauseChoice(ui::readCharOrScan(s.crt));
}

bool exitPrompt(Speakdemo& s) {
  const int color = s.graph.getColor();
  const int background = s.graph.getBkColor();
  s.graph.setGraphMode(kPromptMode);
  s.graph.clearDevice();
  writeLine(s, kExitPromptRow, kExitPrompt);
  s.crt.delay(kBeforeSpeechMs);
  speech::SpeakPhrase(s.pc, kExitPhrase);
  if (answersYes(ui::readCharOrScan(s.crt))) {
    s.graph.restoreCrtMode();
    return false;
  }
  s.graph.setGraphMode(kPresentationMode);
  s.graph.setColor(color);
  s.graph.setBkColor(background);
  s.graph.clearDevice();
  return true;
}

}  // namespace speakdemo

int speakdemoMain(pc::Pc& pc, std::span<const std::string> /*args: none taken*/) {
  using namespace speakdemo;
  Speakdemo s(pc);
  if (const std::optional<int> code = startUp(s)) return *code;
  for (;;) {
    if (!runSequence(s)) return 0;
    // The one pause after the calendar. It has no screen to repeat: Space, like any key but
    // Esc, starts the presentation again.
    if (pause(s) == PauseChoice::ExitPrompt && !exitPrompt(s)) return 0;
  }
}
