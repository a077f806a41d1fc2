/*
 * Records a machine's sound by hanging a WAV writer on its board while a callback runs, and finds
 * data files whatever the case of their names. The recording goes to a part file that is committed
 * only once the writer has finished without error. dataFolderWith builds on fileNamed to choose
 * between the caller's folder and the default one.
 */
#include "tools/fileconv/machine_sound.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "host/wav.h"
#include "pc/pc.h"
#include "common/places/places.h"
#include "tools/fileconv/output_file.h"

namespace fileconv {

namespace fs = std::filesystem;

bool recordSound(pc::Pc& pc, const fs::path& wav, const std::function<void()>& play, pc::Nanos tailNs,
                 std::string& error) {
  const fs::path part = partPath(wav);
  std::unique_ptr<host::WavWriter> writer = host::WavWriter::create(part.string(), error);
  if (!writer) return false;
  // Takes the writer off the board before finishing it, so the board keeps no pointer to a writer
  // about to be destroyed.
  auto discard = [&] {
    pc.board.setAudioSink(nullptr);
    std::string ignored;
    writer->finish(ignored);
    std::error_code ec;
    fs::remove(part, ec);
  };
  pc.board.setAudioSink(writer.get());
  try {
    play();
    pc.wait(tailNs + pc.board.slotLatencyNs());
    pc.board.sync();
  } catch (...) {
    discard();
    throw;
  }
  pc.board.setAudioSink(nullptr);
  if (!writer->finish(error)) {
    std::error_code ec;
    fs::remove(part, ec);
    return false;
  }
  return commitPart(part, wav, error);
}

fs::path fileNamed(const fs::path& folder, const std::string& name) {
  auto lower = [](std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
  };
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return {};
  // If two names differ only in case, the first one the directory happens to list wins.
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (lower(entry.path().filename().string()) == lower(name) && entry.is_regular_file(ec)) return entry.path();
  return {};
}

fs::path dataFolderWith(const fs::path& inputFolder, const std::string& name) {
  fs::path here = inputFolder.empty() ? fs::path(".") : inputFolder;
  if (!fileNamed(here, name).empty()) return here;
  fs::path data = places::defaultDataFolder();
  if (!fileNamed(data, name).empty()) return data;
  return {};
}

}  // namespace fileconv
