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
  std::error_code ec;
  // scorepad ends at start-up on a git under one record; say it here rather than end a run.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().filename() == "git" && entry.file_size(ec) < scorepad::kWaveRecordBytes) {
      error = (folder / "git").string() + " is shorter than 128 bytes";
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
  return recordSound(machine, wav, [&] { scorepad::playPiece(s); }, 20 * pc::kNsPerMs, error);
}

}  // namespace fileconv
