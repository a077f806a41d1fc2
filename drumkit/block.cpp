/*
 * Marks, copies, moves and clears a run of steps within a figure. Marking takes two calls: the
 * first stores figure and start, the second checks the end against them and sets `defined`,
 * without which copying and deleting do nothing. A copy makes its destination the new block, so
 * the next copy starts from there.
 */
#include "drumkit/block.h"

#include <algorithm>

namespace drumkit {

void markBlockStartAt(Block& block, int currentFigure, int marker) {
  block.figure = static_cast<std::uint16_t>(currentFigure);
  block.start = static_cast<std::uint8_t>(marker);
}

bool markBlockEndAt(Block& block, int currentFigure, int marker) {
  // The end must lie past the start, so a block marked here has at least two steps: 5 to 8 gives
  // length 4.
  if (block.figure == currentFigure && block.start < marker) {
    block.end = static_cast<std::uint8_t>(marker);
    block.length = static_cast<std::uint8_t>(block.end - block.start + 1);
    block.defined = true;
  } else {
    block.defined = false;
  }
  return block.defined;
}

bool copyBlockTo(Figures& figures, Block& block, int currentFigure, int marker, bool move) {
  if (!block.defined) return false;
  Figure& source = figures[block.figure];
  // A start moved by F7 after the block was defined may put start + length - 1 past step 32;
  // the source is then only the steps up to 32, never the memory after the figure.
  const int available = std::min<int>(block.length, kStepCount - block.start + 1);
  std::array<char, kStepCount> copyBuffer{};
  for (int i = 0; i < available; ++i) copyBuffer[static_cast<std::size_t>(i)] = source.step(block.start + i);
  if (move)
    for (int i = 0; i < available; ++i) source.step(block.start + i) = kRest;
  Figure& destination = figures[static_cast<std::size_t>(currentFigure)];
  int written = 0;
  // Stops at step 32: six steps copied to marker 30 fill 30 to 32, and the block becomes those
  // three steps.
  for (int d = marker; written < available && d <= kStepCount; ++d, ++written)
    destination.step(d) = copyBuffer[static_cast<std::size_t>(written)];
  block.figure = static_cast<std::uint16_t>(currentFigure);
  block.start = static_cast<std::uint8_t>(marker);
  block.length = static_cast<std::uint8_t>(written);
  block.end = static_cast<std::uint8_t>(block.start + block.length - 1);
  return true;
}

bool deleteBlockSteps(Figures& figures, Block& block) {
  if (!block.defined) return false;
  for (int k = block.start; k <= block.end; ++k) figures[block.figure].step(k) = kRest;
  block.defined = false;
  return true;
}

}  // namespace drumkit
