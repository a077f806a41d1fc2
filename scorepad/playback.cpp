// The wave of the two wave voices, the three playback parameters and the playing of a piece.
#include <algorithm>
#include <limits>
#include <string>

#include "common/ui/number_input.h"
#include "common/ui/startup_file.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "scorepad/command_stream.h"
#include "scorepad/scorepad.h"

namespace scorepad {

using pc::operator""_cp866;

namespace {

constexpr std::string_view kWaveName = "git";
constexpr std::uint16_t kAreaBytes = kWaveAreaBytes + kStreamAreaBytes;
constexpr std::uint16_t kStreamOffset = kWaveAreaBytes;
constexpr int kAnswerMax = 10;  // characters of a prompt's answer

[[noreturn]] void endRun(Scorepad& s, std::string_view message, int code) {
  ui::endRunWithMessage(s.pc, s.graph, s.crt, message, code);
}

// 23 blanks and the prompt at (3,8), the value in two characters, "] =", then a line. An
// answer that is no number or does not fit a word keeps the value (false).
bool askValue(Scorepad& s, std::string_view prompt, std::int16_t& value) {
  showPrompt(s, std::string(prompt) + ui::rightAligned(value, 2) + "] =");
  long answer = 0;
  if (!ui::readInteger(s.crt, answer, kAnswerMax)) return false;
  if (answer < std::numeric_limits<std::int16_t>::min() || answer > std::numeric_limits<std::int16_t>::max())
    return false;
  value = static_cast<std::int16_t>(answer);
  return true;
}

}  // namespace

void loadWave(Scorepad& s) {
  pc::Dos& dos = s.pc.dos;
  if (s.areaSegment == 0) {
    const auto block = dos.allocate(static_cast<std::uint16_t>((kAreaBytes + 15) / 16));
    if (!block.ok()) endRun(s, "Мало памяти для git"_cp866, ui::kExitOutOfMemory);
    s.areaSegment = block.value;
    // Whatever the wave leaves unread is silence.
    const pc::SegmentView area(s.pc.mem, s.areaSegment);
    for (std::uint16_t i = 0; i < kAreaBytes; ++i) area.setU8(i, 0);
  }
  const auto opened = dos.open(kWaveName, pc::OpenMode::Read);
  if (!opened.ok()) endRun(s, "Файл git не найден"_cp866, ui::kExitFileNotFound);
  const std::uint32_t size = dos.size(opened.value).value;
  if (size < kWaveRecordBytes) {
    dos.close(opened.value);
    endRun(s, "Файл git короче 128 байт"_cp866, ui::kExitDiskReadError);
  }
  // Whole 128-byte records, as many as the file holds and the 12,000-byte area takes (93);
  // the wave end counts the bytes after them too, up to the end of the area.
  const auto counted = static_cast<std::uint16_t>(std::min<std::uint32_t>(size, kWaveAreaBytes));
  const auto recordBytes = static_cast<std::uint16_t>(counted / kWaveRecordBytes * kWaveRecordBytes);
  s.waveStart = 0;
  s.waveEnd = static_cast<std::uint16_t>(s.waveStart + counted);
  const auto got = dos.read(opened.value, pc::FarPtr{s.areaSegment, s.waveStart}, recordBytes);
  dos.close(opened.value);
  if (!got.ok() || got.value < recordBytes) endRun(s, "Файл git короче 128 байт"_cp866, ui::kExitDiskReadError);
}

void enterCounter(Scorepad& s) {
  std::int16_t value = s.counter;
  // A counter of 0 would divide by zero at the next tempo entry: it keeps the value.
  if (askValue(s, "счетчик ["_cp866, value) && value != 0) s.counter = value;
}

void enterTempo(Scorepad& s) {
  std::int16_t value = s.tempo;
  // A tempo of 0 (a division by zero) or an answer that is no number changes nothing.
  if (!askValue(s, "темп ["_cp866, value) || value == 0) return;
  s.tempo = value;
  s.tempoFactor = tempoFactor(s.counter, s.tempo);
}

void enterPitchOffset(Scorepad& s) {
  std::int16_t value = s.pitchOffset;
  if (askValue(s, "высота тона ["_cp866, value)) s.pitchOffset = value;
}

void playPiece(Scorepad& s) {
  const std::vector<std::uint8_t> stream = buildCommandStream(s.edit.notes, s.pitchOffset);
  const pc::SegmentView area(s.pc.mem, s.areaSegment);
  for (std::size_t i = 0; i < stream.size(); ++i) area.setU8(static_cast<std::uint16_t>(kStreamOffset + i), stream[i]);
  board::PlayScore(s.pc, s.player, s.tempoFactor, static_cast<std::uint16_t>(s.counter), s.waveStart, s.waveEnd,
                   pc::FarPtr{s.areaSegment, kStreamOffset});
}

}  // namespace scorepad
