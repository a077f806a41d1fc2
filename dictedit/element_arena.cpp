/*
 * Hands out byte ranges of one DOS block from a sorted list of free ranges. attach must succeed
 * first, as it sets the view and the single range that allocate cuts from. release puts ranges
 * back in order, which its binary search relies on, and joins neighbours so that a long request
 * can be met again.
 */
#include "dictedit/element_arena.h"

#include <algorithm>

#include "pc/dos/dos.h"

namespace dictedit {

bool Arena::attach(pc::Dos& dos, pc::Memory& mem) {
  const auto block = dos.allocate(static_cast<std::uint16_t>(kArenaBytes / 16));
  if (!block.ok()) return false;
  base_ = pc::FarPtr{block.value, 0};
  view_ = pc::SegmentView(mem, block.value);
  releaseAll();
  return true;
}

void Arena::detach(pc::Dos& dos) {
  // Segment 0 stands for no block held, so a second detach releases nothing.
  if (base_.seg != 0) dos.release(base_.seg);
  base_ = {};
  free_.clear();
}

std::optional<std::uint16_t> Arena::allocate(std::uint16_t bytes) {
  if (bytes == 0) return std::uint16_t{0};
  // First fit: elements come and go one at a time, so the holes stay few.
  for (auto it = free_.begin(); it != free_.end(); ++it) {
    if (it->end - it->start < bytes) continue;
    const auto offset = static_cast<std::uint16_t>(it->start);
    it->start += bytes;
    if (it->start == it->end) free_.erase(it);
    return offset;
  }
  return std::nullopt;
}

void Arena::release(std::uint16_t offset, std::uint16_t bytes) {
  if (bytes == 0) return;
  const Range r{offset, std::min<std::uint32_t>(std::uint32_t{offset} + bytes, kArenaBytes)};
  auto next = std::lower_bound(free_.begin(), free_.end(), r.start,
                               [](const Range& f, std::uint32_t s) { return f.start < s; });
  // Releasing 100 to 150 between free ranges 0 to 100 and 150 to 200 first gives 100 to 200, then
  // 0 to 200.
  auto it = free_.insert(next, r);
  // Merge with the following range, then with the preceding one.
  if (auto after = it + 1; after != free_.end() && after->start <= it->end) {
    it->end = std::max(it->end, after->end);
    free_.erase(after);
  }
  if (it != free_.begin()) {
    auto before = it - 1;
    if (before->end >= it->start) {
      before->end = std::max(before->end, it->end);
      free_.erase(it);
    }
  }
}

void Arena::releaseAll() { free_.assign(1, Range{0, kArenaBytes}); }

// The sum may be spread over several holes, so one allocate of this size can fail.
std::uint32_t Arena::freeBytes() const {
  std::uint32_t total = 0;
  for (const Range& r : free_) total += r.end - r.start;
  return total;
}

}  // namespace dictedit
