// The picture file and the sample bank, each read in one piece at start.
#include <string>
#include <string_view>

#include "drumkit/drumkit.h"
#include "pc/cp866.h"

namespace drumkit {

namespace {

using namespace pc;  // the _cp866 literal

constexpr FarPtr kPictureRecordStart{0xB7FF, 0x0009};  // byte 7 lands on B800:0000
constexpr std::string_view kPictureName = "kubex.gfx";
constexpr std::string_view kSampleBankName = "kubex.dat";
// The file layer's run-time error numbers, kept as the exit codes.
constexpr int kFileNotFound = 2;
constexpr int kDiskReadError = 100;
constexpr int kOutOfMemory = 8;

void leaveGraphics(Drumkit& d) {
  if (d.graph.active()) d.graph.closeGraph();
  d.crt.window(1, 1, 80, 25);
  d.crt.normVideo();
  d.crt.clrScr();
}

// A missing or short data file ends the run before the command loop: the text screen back, a
// message naming the file, and the file layer's error number as the exit code.
[[noreturn]] void fail(Drumkit& d, std::string_view name, bool missing, std::uint16_t recordBytes) {
  leaveGraphics(d);
  std::string message = "Файл "_cp866.str() + std::string(name);
  if (missing)
    message += " не найден"_cp866.str();
  else
    message += " короче "_cp866.str() + std::to_string(recordBytes) + " байт"_cp866.str();
  d.crt.writeLn(message);
  d.pc.dos.exit(missing ? kFileNotFound : kDiskReadError);
}

// Opens `name` and reads exactly one record of `bytes` into `destination`; a longer file is
// read only up to the record.
void readRecord(Drumkit& d, std::string_view name, FarPtr destination, std::uint16_t bytes) {
  const auto opened = d.pc.dos.open(name, OpenMode::Read);
  if (!opened.ok()) fail(d, name, true, bytes);
  const auto got = d.pc.dos.read(opened.value, destination, bytes);
  d.pc.dos.close(opened.value);
  if (!got.ok() || got.value < bytes) fail(d, name, false, bytes);
}

}  // namespace

void loadPictureFile(Drumkit& d) { readRecord(d, kPictureName, kPictureRecordStart, kPictureBytes); }

void loadSampleBank(Drumkit& d) {
  if (d.sampleBankSegment == 0) {
    const auto block = d.pc.dos.allocate(kSampleBankBytes / 16);
    if (!block.ok()) {
      leaveGraphics(d);
      d.crt.writeLn("Мало памяти для "_cp866.str() + std::string(kSampleBankName));
      d.pc.dos.exit(kOutOfMemory);
    }
    d.sampleBankSegment = block.value;
  }
  readRecord(d, kSampleBankName, FarPtr{d.sampleBankSegment, 0}, kSampleBankBytes);
}

}  // namespace drumkit
