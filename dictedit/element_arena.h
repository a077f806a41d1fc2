// The element arena: one 64 KiB DOS memory block, taken at start and fixed for the run, in which
// every element is its own allocation addressed by a 16-bit offset from the block's base.
//
// A dictionary file's elements share one allocation, yet removing one of them gives back exactly
// its own bytes: the allocator keeps free byte ranges, not blocks, so any range it handed out can
// be returned piece by piece.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/memory.h"
#include "pc/types.h"

namespace pc {
class Dos;
}

namespace dictedit {

// 65,536 bytes = 4,096 paragraphs.
inline constexpr std::uint32_t kArenaBytes = 0x10000;

class Arena {
 public:
  // Takes the 64 KiB block from DOS; false when DOS has no such block.
  bool attach(pc::Dos& dos, pc::Memory& mem);
  void detach(pc::Dos& dos);

  // `bytes` contiguous bytes, the offset of the first; nothing when no free range is that long.
  // Zero bytes always succeed and take nothing.
  std::optional<std::uint16_t> allocate(std::uint16_t bytes);
  // Gives back `bytes` bytes from `offset`: all or part of what one allocate handed out.
  void release(std::uint16_t offset, std::uint16_t bytes);
  // Every byte free again.
  void releaseAll();

  std::uint32_t freeBytes() const;
  pc::FarPtr base() const { return base_; }
  pc::FarPtr at(std::uint16_t offset) const { return base_ + offset; }
  const pc::SegmentView& view() const { return view_; }

 private:
  struct Range {
    std::uint32_t start;
    std::uint32_t end;  // one past the last byte
  };
  std::vector<Range> free_;  // sorted, never touching: neighbours are merged on release
  pc::FarPtr base_{};
  pc::SegmentView view_;
};

}  // namespace dictedit
