// Signal files: raw signed 16-bit little-endian samples, no header, in 128-byte blocks.
//
// Failures (the file cannot be opened or created, the file is shorter than one block, a read or
// write fails) get a message on the status line and the pause of an error. A load copies into
// the array only after the whole read succeeded, so a failed load leaves the samples as they
// were; a save goes to a new file that replaces the old one only when it was written whole (the
// DOS layer writes a replaced file under a temporary name), so a failed save leaves the old file.
#include <algorithm>
#include <vector>

#include "common/ui/file_failure.h"
#include "common/ui/text.h"
#include "pc/cp866.h"
#include "pc/pc.h"
#include "wavelab/screen.h"
#include "wavelab/signal_file.h"
#include "wavelab/wavelab.h"

namespace wavelab {

using pc::operator""_cp866;

namespace {

constexpr int kBlockBytes = kSignalBlockBytes;
constexpr int kBlockSamples = kSignalBlockSamples;
constexpr int kRunSamples = kSignalRunSamples;

// The message, the error pause (300 units), the status line cleared.
void fileError(Wavelab& w, std::string_view message) {
  ui::showFileFailure(
      message, [&w](std::string_view text) { showStatus(w, text); }, [&w] { pauseUnits(w, 300); });
}
void fileError(Wavelab& w, ui::FileFailure failure) { fileError(w, ui::fileFailureMessage(failure)); }

}  // namespace

void loadSignalFile(Wavelab& w) {
  const int start = w.WindowStart + w.CursorColumn - 1;
  if (w.FileName.empty()) return;
  showStatus(w, " Чтение "_cp866);
  auto& dos = w.pc.dos;
  const auto opened = dos.open(w.FileName, pc::OpenMode::Read);
  if (!opened.ok()) return fileError(w, ui::FileFailure::NotOpened);
  const std::uint16_t handle = opened.value;
  const auto length = dos.size(handle);
  if (!length.ok()) {
    dos.close(handle);
    return fileError(w, ui::FileFailure::ReadError);
  }
  int blocks = static_cast<int>(std::min<std::uint32_t>(length.value / kBlockBytes, 0xFFFF));
  // Whole 64-sample blocks between the start and the end of the working region (sample 24063):
  // a load never reaches the spectrum and wave-table pages, a long file is cut.
  const int room = start < kWorkingRegionEnd ? (kWorkingRegionEnd - start) / kBlockSamples : 0;
  if (blocks == 0 && room > 0) {
    dos.close(handle);
    return fileError(w, " Файл короче блока (128 байт)"_cp866);
  }
  blocks = std::min(blocks, room);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(blocks) * kBlockBytes);
  const auto got = dos.read(handle, std::span<std::uint8_t>(bytes));
  dos.close(handle);
  if (!got.ok() || got.value != bytes.size()) return fileError(w, ui::FileFailure::ReadError);
  const std::vector<std::int16_t> samples = signalSamples(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i)
    w.CurrentArray->set(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(i), samples[i]);
  writeAt(w, 20, 1,
          " Поз. "_cp866.str() + ui::rightAligned(start, 5) + ":" +
              ui::rightAligned(start + kBlockSamples * blocks, 5) + " ");
  w.pc.wait(800 * pc::kNsPerMs);
}

void saveSignalFile(Wavelab& w) {
  const int p1 = w.Pointers[1];
  const int p2 = w.Pointers[2];
  const int length = p2 - p1;
  if (length <= 0 || w.FileName.empty()) return;
  const int runs = (length + kRunSamples - 1) / kRunSamples;
  showStatus(w, "Поз. "_cp866.str() + ui::rightAligned(p1, 5) + ":" + ui::rightAligned(p2, 5) +
                    " Записывать (Y/N)?"_cp866.str());
  w.KeyChar = static_cast<char>(readKeyChar(w));
  if (w.KeyChar != 'Y' && w.KeyChar != 'y') return;
  showStatus(w, " Запись "_cp866);
  // The stretch is written in whole runs of 512 samples from P1; where the last run passes the
  // end of the array (sample 24575) the file gets silence instead of memory beyond the block.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(runs) * kRunSamples, 0);
  for (int i = 0; i < runs * kRunSamples; ++i) {
    const int index = p1 + i;
    if (index < 0 || index >= kArraySamples) continue;
    samples[static_cast<std::size_t>(i)] = w.CurrentArray->get(static_cast<std::uint32_t>(index));
  }
  const std::vector<std::uint8_t> bytes = signalBytes(samples);
  auto& dos = w.pc.dos;
  const auto created = dos.create(w.FileName);
  if (!created.ok()) return fileError(w, " Файл не создан"_cp866);
  const auto put = dos.write(created.value, std::span<const std::uint8_t>(bytes));
  const pc::DosError closed = dos.close(created.value);
  if (!put.ok() || put.value != bytes.size() || closed != pc::DosError::None)
    return fileError(w, ui::FileFailure::WriteError);
}

void soundFiles(Wavelab& w) {
  showStatus(w, " \"L\" - чтение, \"W\" - запись "_cp866);
  w.KeyChar = static_cast<char>(readKeyChar(w));
  showStatus(w, " Имя файла? "_cp866);
  w.FileName = readLine(w, kFileNameMax);  // input beyond 34 characters is cut off
  if (w.KeyChar == 'W' || w.KeyChar == 'w')
    saveSignalFile(w);
  else if (w.KeyChar == 'L' || w.KeyChar == 'l')
    loadSignalFile(w);
}

}  // namespace wavelab
