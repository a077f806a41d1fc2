// The piece played by scorepad's own playback: the Scorepad of a run on a headless machine,
// its loadWave and playPiece (the stream builder and the score player).
#include <system_error>

#include "pc/pc.h"
#include "scorepad/command_stream.h"
#include "scorepad/piece_file.h"
#include "scorepad/scorepad.h"
#include "tools/fileconv/machine_sound.h"
#include "tools/fileconv/sounds.h"

namespace fileconv {

namespace fs = std::filesystem;

bool pieceToWav(std::span<const std::uint8_t> pieceBytes, const PiecePlayback& p, const fs::path& pieceFolder,
                const fs::path& wav, std::string& error) {
  double unit = 0;
  if (!unitSeconds(p, unit, error)) return false;
  const fs::path folder = dataFolderWith(pieceFolder, "git");
  if (folder.empty()) {
    error = "no wave file \"git\" beside the piece or in the default data";
    return false;
  }
  // scorepad's start-up ends on a git under one record, with its message on the screen: said
  // here in one line instead.
  std::error_code ec;
  const fs::path git = fileNamed(folder, "git");
  if (fs::file_size(git, ec) < scorepad::kWaveRecordBytes || ec) {
    error = git.string() + " is shorter than 128 bytes: scorepad cannot play with it";
    return false;
  }
  pc::PcConfig config;
  config.workDir = folder;
  pc::Pc machine(config);
  scorepad::Scorepad s(machine);
  try {
    scorepad::loadWave(s);
  } catch (...) {
    error = "scorepad cannot read the wave file \"git\" in " + folder.string();
    return false;
  }
  s.edit.notes = scorepad::pieceFromRecords(scorepad::parseRecords(pieceBytes)).notes;
  s.counter = static_cast<std::int16_t>(p.counter);
  s.tempo = static_cast<std::int16_t>(p.tempo);
  s.pitchOffset = static_cast<std::int16_t>(p.pitchOffset);
  s.tempoFactor = scorepad::tempoFactor(p.counter, p.tempo);
  return recordSound(
      machine, wav, [&] { scorepad::playPiece(s); }, 20 * pc::kNsPerMs, error);
}

}  // namespace fileconv
