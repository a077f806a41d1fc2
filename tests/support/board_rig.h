// A headless machine with the board's bus trace recorded, and helpers that read the trace the
// way the engine tests look at it: the writes in order, and the slot writes grouped by the
// instant they happened (one group per interrupt, since a handler runs at one instant).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "pc/pc.h"

namespace support {

struct BusAccess {
  pc::Nanos t;
  std::uint32_t address;  // linear
  std::uint8_t value;
  bool write;
};

// The slot writes of one instant: value per slot (EA000..EA00E), -1 where not written.
struct SlotBlock {
  pc::Nanos t = 0;
  int values[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int writes = 0;  // slot-area writes, odd addresses included
  bool silent() const {
    for (int v : values)
      if (v != 0) return false;
    return true;
  }
};

class BoardRig {
 public:
  explicit BoardRig(pc::PcConfig config = {}) : pc(config) {
    pc.board.setBusTrace([this](pc::Nanos t, std::uint32_t a, std::uint8_t v, bool w) {
      trace.push_back({t, a, v, w});
    });
  }
  pc::Pc pc;
  std::vector<BusAccess> trace;

  // Writes (address, value) from trace index `from` on.
  std::vector<std::pair<std::uint32_t, std::uint8_t>> writes(std::size_t from = 0) const {
    std::vector<std::pair<std::uint32_t, std::uint8_t>> out;
    for (std::size_t i = from; i < trace.size(); ++i)
      if (trace[i].write) out.emplace_back(trace[i].address, trace[i].value);
    return out;
  }

  // Writes to EA000..EA00F from trace index `from` on, one block per instant.
  std::vector<SlotBlock> slotBlocks(std::size_t from = 0) const {
    std::vector<SlotBlock> out;
    for (std::size_t i = from; i < trace.size(); ++i) {
      const BusAccess& a = trace[i];
      if (!a.write || a.address < 0xEA000 || a.address > 0xEA00F) continue;
      if (out.empty() || out.back().t != a.t) out.push_back(SlotBlock{a.t});
      ++out.back().writes;
      if ((a.address & 1) == 0) out.back().values[(a.address - 0xEA000) / 2] = a.value;
    }
    return out;
  }

  // A DOS block of `bytes` (rounded up to paragraphs); its segment.
  std::uint16_t allocate(std::uint32_t bytes) {
    const auto r = pc.dos.allocate(static_cast<std::uint16_t>((bytes + 15) / 16));
    return r.value;
  }

  // Idles until IRQ 7 is masked (bit 7 of port 21h), at most `limit` of virtual time.
  bool idleUntilIrq7Masked(pc::Nanos limit = 10 * pc::kNsPerSecond) {
    const pc::Nanos until = pc.now() + limit;
    while ((pc.in(0x21) & 0x80) == 0) {
      if (pc.now() >= until) return false;
      pc.idle();
    }
    return true;
  }
};

}  // namespace support
