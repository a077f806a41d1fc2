// The picture file and the sample bank, each read in one piece at start.
#include <string>
#include <string_view>

#include "common/ui/startup_file.h"
#include "drumkit/drumkit.h"
#include "pc/cp866.h"

namespace drumkit {

namespace {

using namespace pc;  // the _cp866 literal

constexpr FarPtr kPictureRecordStart{0xB7FF, 0x0009};  // byte 7 lands on B800:0000
constexpr std::string_view kPictureName = "kubex.gfx";
constexpr std::string_view kSampleBankName = "kubex.dat";

}  // namespace

void loadPictureFile(Drumkit& d) {
  ui::readStartupRecord(d.pc, d.graph, d.crt, kPictureName, kPictureRecordStart, kPictureBytes);
}

void loadSampleBank(Drumkit& d) {
  if (d.sampleBankSegment == 0) {
    const auto block = d.pc.dos.allocate(kSampleBankBytes / 16);
    if (!block.ok())
      ui::endRunWithMessage(d.pc, d.graph, d.crt, "Мало памяти для "_cp866.str() + std::string(kSampleBankName),
                            ui::kExitOutOfMemory);
    d.sampleBankSegment = block.value;
  }
  ui::readStartupRecord(d.pc, d.graph, d.crt, kSampleBankName, FarPtr{d.sampleBankSegment, 0}, kSampleBankBytes);
}

}  // namespace drumkit
