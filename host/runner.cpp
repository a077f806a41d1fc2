#include "host/runner.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace host {

pc::PcConfig configFor(const Options& o) {
  pc::PcConfig c;
  c.workDir = ".";
  if (o.memKb) c.freeMemoryKb = *o.memKb;
  c.adapter = o.adapter;
  c.maxVirtualTime = static_cast<pc::Nanos>(o.maxSeconds * static_cast<double>(pc::kNsPerSecond));
  c.speechDriver = o.speechDriver;
  c.failWritesAfterBytes = o.failWritesAfter;
  c.readOnlyWorkDir = o.readOnly;
  return c;
}

int runOnMachine(pc::Pc& pc, ProgramMain main, std::span<const std::string> args, std::string_view name) {
  // What the program may leave behind is put back when it ends, as a careful shell does: its
  // handlers belong to state that ends with it, so no vector may keep pointing at them.
  std::array<std::uint8_t, 1024> vectors;
  std::copy_n(pc.mem.data(), vectors.size(), vectors.begin());
  const std::uint8_t mask = pc.pic.mask();
  const pc::Board::SlotLatches slots = pc.board.slotLatches();
  const std::vector<std::uint16_t> blocks = pc.dos.blocksInUse();
  const std::vector<std::string> callerArgs = pc.dos.commandLine();
  auto restore = [&] {
    pc.dos.closeAll();
    pc.cli();
    std::copy(vectors.begin(), vectors.end(), pc.mem.data());
    pc.out(0x21, mask);
    pc.sti();
    pc.board.putBackSlotLatches(slots);
    pc.dos.releaseAllBut(blocks);
    pc.dos.setCommandLine(callerArgs);
    if (!name.empty() && pc.host()) pc.host()->programEnded();
  };
  pc.dos.setCommandLine({args.begin(), args.end()});
  if (!name.empty() && pc.host()) pc.host()->programStarted(name);
  // A failing program's last screen is held (by the window) before whatever comes next draws.
  auto ended = [&](int code) {
    if (code != 0 && pc.host()) pc.host()->programFailed(code);
    restore();
    return code;
  };
  try {
    return ended(main(pc, args));
  } catch (const pc::ProgramExit& e) {
    return ended(e.code);
  } catch (const pc::RunEnded&) {
    restore();  // closing abandons files being written: the run did not finish them
    throw;
  }
}

std::vector<std::shared_ptr<void>> installResidents(pc::Pc& pc, std::span<const pc::Resident> residents) {
  std::vector<std::shared_ptr<void>> installed;
  for (const pc::Resident& r : residents) {
    if (r.speechDriver && !pc.config().speechDriver) continue;
    installed.push_back(r.install(pc));
  }
  return installed;
}

}  // namespace host
