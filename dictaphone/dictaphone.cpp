/*
 * Records a signal through the board into one block of DOS memory and plays it back, driven by
 * single keys from a menu. startUp has to succeed first, since it obtains the buffer that
 * recording and playback share. The main loop then draws the menu, waits for a key and finishes
 * that key's action before drawing again. The rate keys change only the two stored periods, which
 * reach the timer at the next recording or playback.
 */
#include "dictaphone/dictaphone.h"

#include <string>
#include <string_view>

#include "common/board/board_layer.h"
#include "common/ui/keys.h"
#include "pc/cp866.h"
#include "pc/pc.h"

namespace dictaphone {

namespace {

using namespace pc::crt;
using pc::operator""_cp866;

constexpr auto kTitle = "                ДИКТОФОН - тестовая программа синтезатора речи."_cp866;
constexpr auto kRule = "      ════════════════════════════════════════════════════════════════════"_cp866;
constexpr auto kRecording = "        ВВОД СИГНАЛА.  "_cp866;
constexpr auto kPlaying = "        ВОСПРОИЗВЕДЕНИЕ."_cp866;
constexpr auto kBox1Top = " ┌────╖"_cp866;
constexpr auto kBox1Mid = " │ F1 ║  -   ввод сигнала"_cp866;
constexpr auto kBox1Bottom = " ╘════╝"_cp866;
constexpr auto kBox2Top = " ┌────╖"_cp866;
constexpr auto kBox2Mid = " │ F2 ║  -   воспроизведение"_cp866;
constexpr auto kBox2Bottom = " ╘════╝"_cp866;
constexpr auto kBox3Top = " ┌─────╖"_cp866;
constexpr auto kBox3Mid = " │ ESC ║  -  выход"_cp866;
constexpr auto kBox3Bottom = " ╘═════╝"_cp866;
// Shown when the sound buffer cannot be had; the program then ends with exit code 1.
constexpr auto kNoMemory = "МАЛО ПАМЯТИ: для записи нужно 65520 байт"_cp866;

constexpr int kMenuLineWidth = 53;
constexpr int kStatusColumn = 50;
constexpr int kStatusRow = 3;
constexpr int kWorkWindowTop = 5;
constexpr unsigned kAfterKeyMs = 10;
// Video BIOS cursor shape: start line 20h hides the cursor; lines 1..7 at exit.
constexpr int kHiddenCursorStart = 0x20;

// Coordinates count from the work window, whose top is screen row 5, so status row 3 is screen row
// 7.
void writeStatus(Dictaphone& d, std::string_view text) {
  d.crt.gotoXY(kStatusColumn, kStatusRow);
  d.crt.write(text);
  d.crt.gotoXY(1, 1);
}

}  // namespace

int readKeyCode(Dictaphone& d) { return ui::readKeyCode(d.crt, kAfterKeyMs); }

bool startUp(Dictaphone& d) {
  board::SetUpDictaphone(d.pc);
  // DOS hands out memory in paragraphs of 16 bytes, so the size is rounded up: 65,520 bytes give
  // 65,535 / 16 = 4,095 paragraphs.
  const auto block = d.pc.dos.allocate((kSoundBufferBytes + 15) / 16);
  if (!block.ok()) {
    // Without the buffer there is nothing to record into: say so and stop.
    d.crt.writeLn(kNoMemory);
    return false;
  }
  d.SoundBuffer = pc::FarPtr{block.value, 0};
  // The buffer starts as silence (00h), so that playing before the first recording does not
  // play whatever an earlier program left in that memory.
  for (std::uint32_t i = 0; i < kSoundBufferBytes; ++i) d.pc.mem.at(d.SoundBuffer + static_cast<std::uint16_t>(i)) = 0;
  d.crt.textColor(LightGray);
  d.pc.poke(board::kSlotSegment, board::slotOffset(0), 0x00);
  board::EndOfInterrupt(d.pc);
  d.crt.clrScr();
  d.crt.gotoXY(1, 1);
  d.crt.write(kTitle);
  d.crt.gotoXY(1, 2);
  d.crt.write(kRule);
  // Set only after the title and rule are written: from here on clrScr clears rows 5 to 25 and
  // leaves the heading standing.
  d.crt.window(1, kWorkWindowTop, 80, 25);
  d.crt.setCursorShape(kHiddenCursorStart, 0);
  return true;
}

// Clearing the window also wipes the status text left by the last recording or playback.
void drawMenu(Dictaphone& d) {
  d.crt.clrScr();
  d.crt.textColor(LightCyan);
  for (int i = 0; i < 4; ++i) d.crt.writeLn();
  for (std::string_view line : {kBox1Top.view(), kBox1Mid.view(), kBox1Bottom.view(), kBox2Top.view(), kBox2Mid.view(),
                                kBox2Bottom.view(), kBox3Top.view(), kBox3Mid.view(), kBox3Bottom.view()}) {
    std::string padded(line);
    // Code page 866 has one byte per character, so the byte count equals the columns: the 7
    // characters of a box top get 46 blanks.
    padded.resize(kMenuLineWidth, ' ');
    d.crt.writeLn(padded);
  }
}

void recordSignal(Dictaphone& d) {
  board::SetTimerCounter(d.pc, 0, 0, d.InputPeriod);
  writeStatus(d, kRecording);
  board::SetSerialCommand(d.pc, board::kSerialRtsOn);
  board::CaptureSamples(d.pc, d.capture, d.SoundBuffer, kSoundBufferBytes);
  board::SetSerialCommand(d.pc, board::kSerialRtsOff);
}

// Recording and playback program the same timer counter, so each loads its own period before it
// starts.
void playSignal(Dictaphone& d) {
  board::SetTimerCounter(d.pc, 0, 0, d.OutputPeriod);
  writeStatus(d, kPlaying);
  board::SetSerialCommand(d.pc, board::kSerialRtsOn);
  board::PlayBuffer(d.pc, d.output, d.SoundBuffer);
  board::SetSerialCommand(d.pc, board::kSerialRtsOff);
}

// Any key but Alt+E selects the equal rates; the main loop passes only Alt+E and Alt+P. A
// recording already in the buffer is played at the newly chosen output period.
void selectRates(Dictaphone& d, int key) {
  const board::PeriodPair p = key == kKeyAltE ? board::kHalfRatePeriods : board::kEqualRatePeriods;
  d.InputPeriod = p.input;
  d.OutputPeriod = p.output;
}

void leave(Dictaphone& d) {
  // The full screen must be the window again before clrScr, or the title and rule would stay
  // behind.
  d.crt.window(1, 1, 80, 25);
  d.crt.clrScr();
  d.crt.setCursorShape(1, 7);
  d.pc.out(board::kPicMaskPort, board::kBaseMask);
  board::SetSerialCommand(d.pc, board::kSerialRtsOff);
  // SoundBuffer must not be used after this; the main loop returns at once.
  d.pc.dos.release(d.SoundBuffer.seg);
}

}  // namespace dictaphone

int dictaphoneMain(pc::Pc& pc, std::span<const std::string> /*args: none taken*/) {
  using namespace dictaphone;
  Dictaphone d(pc);
  if (!startUp(d)) return 1;
  for (;;) {
    drawMenu(d);
    // Set after drawMenu, which switches to light cyan, so the status text appears in light green.
    d.crt.textColor(pc::crt::LightGreen);
    const int key = readKeyCode(d);
    switch (key) {
      case kKeyF1: recordSignal(d); break;
      case kKeyF2: playSignal(d); break;
      case kKeyAltE:
      case kKeyAltP: selectRates(d, key); break;
      case kKeyEsc: leave(d); return 0;
      default: break;
    }
  }
}
